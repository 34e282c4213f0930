# Who the product is, written once for every plug-in format and the package. The build generates
# from these the Audio Unit bundle's Info.plist, its export map and plugin/VelmoraInfo.h, the LV2
# names (lv2/Identity.h), the VST3 module's names (vst3/Vst3Info.h, moduleinfo.json), the CLAP
# descriptor (clap/ClapInfo.h), the Debian package's maker and the editor's update address. The
# version is project(VERSION), in the top-level CMakeLists.txt.

# The maker, as every format and the package name it.
set(VELMORA_VENDOR Zambro)
set(VELMORA_HOMEPAGE "https://zambro.example/velmora")
set(VELMORA_SUPPORT_EMAIL "support@zambro.example")
set(VELMORA_MAKER_URI "https://zambro.example/")
set(VELMORA_LICENSE_URI "https://zambro.example/velmora/license")

# The Audio Unit component.
set(VELMORA_BUNDLE_IDENTIFIER com.zambro.velmora)
set(VELMORA_BUNDLE_NAME Velmora)  # also the executable's name, Velmora.so
set(VELMORA_COMPONENT_TYPE aufx)  # an effect
set(VELMORA_COMPONENT_SUBTYPE Vlmr)
set(VELMORA_COMPONENT_MANUFACTURER Zmbr)
set(VELMORA_COMPONENT_NAME "Zambro: Velmora")
# The one entry a host looks up in the executable.
set(VELMORA_FACTORY_FUNCTION VelmoraFactory)
# The editor's view-factory class, which the Cocoa UI property names and whose entry functions
# the executable exports: the product prefix and a fourteen-digit date-time stamp.
set(VELMORA_VIEW_CLASS VELMORA_ViewFactory_20261206215615)

# The LV2 plug-ins: every URI the bundle publishes starts with this one.
set(VELMORA_LV2_URI "https://zambro.example/lv2/velmora")

# The VST3 plug-in. The class ID never changes: hosts keep it in their sessions.
set(VELMORA_VST3_CLASS_ID 85327FCF232049839E8EFD80091B4C89)
set(VELMORA_VST3_NAME Velmora)  # the bundle's and the module's name: Velmora.vst3, Velmora.so
set(VELMORA_VST3_SUBCATEGORIES "Fx|Dynamics")
# The interface version the declarations in vst3/abi follow.
set(VELMORA_VST3_SDK_VERSION "VST 3.7.14")

# The CLAP plug-in. The ID never changes: hosts keep it in their sessions.
set(VELMORA_CLAP_ID com.zambro.velmora)
set(VELMORA_CLAP_NAME Velmora)  # the file's name: Velmora.clap
set(VELMORA_CLAP_DESCRIPTION "Four-band saturation and a 2:1 compressor chain, crossfaded")
set(VELMORA_CLAP_FEATURES "audio-effect|distortion|compressor|stereo|mono")

# Where the editor looks for the version manifest (a build setting).
set(VELMORA_UPDATE_URL "https://updates.zambro.example/zambro_sound_plugins/version.json"
    CACHE STRING "Where the editor looks for the version manifest")
