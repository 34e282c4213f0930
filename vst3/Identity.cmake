# Who the VST3 plug-in is, written once: the module's factory (vst3/Vst3Info.h) and the bundle's
# moduleinfo.json are generated from these. The class ID never changes: hosts keep it in their
# sessions.
set(VELMORA_VST3_CLASS_ID 85327FCF232049839E8EFD80091B4C89)
set(VELMORA_VST3_NAME Velmora)  # the bundle's and the module's name: Velmora.vst3, Velmora.so
set(VELMORA_VST3_VENDOR Zambro)
set(VELMORA_VST3_URL "https://zambro.example/velmora")
set(VELMORA_VST3_EMAIL "support@zambro.example")
set(VELMORA_VST3_SUBCATEGORIES "Fx|Dynamics")
# The interface version the declarations in vst3/abi follow.
set(VELMORA_VST3_SDK_VERSION "VST 3.7.14")
