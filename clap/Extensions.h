#pragma once

#include <clap/clap.h>

namespace velmora::clap {

class Plugin;

// The one plug-in's descriptor, from product/Identity.cmake.
const clap_plugin_descriptor_t& descriptor();

// The plug-in's function table, bound to `plugin`.
clap_plugin_t pluginTable(Plugin* plugin);

// The extension named `id`, or null.
const void* findExtension(const char* id);
// The editor's: gui, timer-support and posix-fd-support (clap/Editor.cpp).
const void* findEditorExtension(const char* id);

}  // namespace velmora::clap
