#pragma once

namespace velmora::wrapper {

// Keeps the shared object that defines `symbol` loaded until the process ends. The unit's
// executable links GObject-based libraries (Pango), whose types cannot be registered a second
// time after a host has unloaded and reloaded them.
void pinLibraryOf(const void* symbol);

}  // namespace velmora::wrapper
