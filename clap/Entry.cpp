// The file's one export, clap_entry, and the factory of its one plug-in. The unit's bundle lies
// beside Velmora.clap, where the build and both installs put it.
#include <clap/clap.h>

#include <cstring>
#include <exception>
#include <filesystem>
#include <string>

#include "clap/ClapInfo.h"
#include "clap/Extensions.h"
#include "clap/Plugin.h"
#include "wrapper/ComponentLocation.h"

namespace {

// A function-local static, so the string exists on first use whatever the order of static
// initialisation. The entry's init writes it and the factory reads it.
std::string& folder() {
    static std::string path;
    return path;
}

const clap_plugin_factory_t kFactory{
    [](const clap_plugin_factory_t*) -> uint32_t { return 1; },
    [](const clap_plugin_factory_t*, uint32_t index) { return index == 0 ? &velmora::clap::descriptor() : nullptr; },
    [](const clap_plugin_factory_t*, const clap_host_t* host, const char* id) -> const clap_plugin_t* {
        if (!host || !id || std::strcmp(id, velmora::clap::kId) != 0 || !clap_version_is_compatible(host->clap_version))
            return nullptr;
        const auto component = velmora::wrapper::findComponent(folder());
        if (!component) return nullptr;
        try {
            // The host owns the new plug-in from here on, and frees it through the destroy entry
            // of its table.
            return (new velmora::clap::Plugin(host, *component))->clapPlugin();
        } catch (const std::exception&) {
            return nullptr;
        }
    },
};

}  // namespace

extern "C" {

// A const object at namespace scope has internal linkage in C++, so without this earlier extern
// declaration the host could not find the symbol.
__attribute__((visibility("default"))) extern const clap_plugin_entry_t clap_entry;

const clap_plugin_entry_t clap_entry{
    CLAP_VERSION_INIT,
    [](const char* path) {
        // Keeps only the folder: /plugins/Velmora.clap becomes /plugins. A null path leaves an
        // empty string.
        folder() = path ? std::filesystem::path(path).parent_path().string() : std::string();
        return true;
    },
    [] {},
    [](const char* id) -> const void* {
        return id && std::strcmp(id, CLAP_PLUGIN_FACTORY_ID) == 0 ? &kFactory : nullptr;
    },
};
}
