// The module's entry points as a Linux VST3 host calls them: ModuleEntry with the module's
// handle, GetPluginFactory, and ModuleExit before unloading.
#include <dlfcn.h>

#include <filesystem>

#include "vst3/Factory.h"

namespace {

velmora::vst3::Factory& factory() {
    static velmora::vst3::Factory instance;
    return instance;
}

// Velmora.vst3/Contents/Resources, from where this module (Contents/<arch>-linux/Velmora.so) lies.
std::string resourcesFolder() {
    Dl_info info{};
    if (!dladdr(reinterpret_cast<const void*>(&resourcesFolder), &info) || !info.dli_fname) return {};
    return (std::filesystem::path(info.dli_fname).parent_path().parent_path() / "Resources").string();
}

}  // namespace

extern "C" {

__attribute__((visibility("default"))) bool ModuleEntry(void*) { return true; }

__attribute__((visibility("default"))) bool ModuleExit() { return true; }

__attribute__((visibility("default"))) vst3_abi::IPluginFactory* GetPluginFactory() {
    velmora::vst3::Factory& f = factory();
    static const bool located = (f.setResources(resourcesFolder()), true);
    (void)located;
    return &f;
}
}
