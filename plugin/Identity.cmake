# Who the component is, written once: the bundle's Info.plist, its export map and the header
# the code reads (plugin/VelmoraInfo.h) are generated from these names.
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
