/*
 * Loads the plug-in executable once per process and opens units through its factory. A failed load
 * or a null record throws nothing: the unit stays null and openResult() stays -1.
 */
#include "tests/support/BundleHost.h"

#include <dlfcn.h>

#include "plugin/VelmoraInfo.h"
#include "platform/AudioUnitHost.h"

namespace test_support {

Bundle& Bundle::shared() {
    static Bundle bundle(VELMORA_BUNDLE_EXECUTABLE);
    return bundle;
}

Bundle::Bundle(const std::string& path) {
    // Kept mapped, as hosts keep plug-in code: the font and drawing libraries it brings cannot
    // be unloaded safely.
    handle_ = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL | RTLD_NODELETE);
    if (!handle_) {
        // dlerror() clears the pending message as it returns it, so the text is copied here at
        // once.
        error_ = dlerror();
        return;
    }
    factory_ = reinterpret_cast<Factory>(dlsym(handle_, velmora::kFactoryFunction));
    if (!factory_) error_ = "no factory entry";
}

Bundle::~Bundle() {
    if (handle_) dlclose(handle_);
}

HostedUnit::HostedUnit() : HostedUnit(productDescription()) {}

HostedUnit::HostedUnit(const AudioComponentDescription& desc) {
    Bundle& bundle = Bundle::shared();
    if (!bundle.loaded()) return;
    AudioComponentPlugInInterface* record = bundle.factory()(&desc);
    if (!record) return;
    // The record itself serves as the instance handle. unit_ is set even when Open fails, so the
    // destructor still calls Close.
    openResult_ = record->Open(record, reinterpret_cast<AudioComponentInstance>(record));
    unit_ = reinterpret_cast<AudioUnit>(record);
}

HostedUnit::~HostedUnit() {
    if (unit_) reinterpret_cast<AudioComponentPlugInInterface*>(unit_)->Close(unit_);
}

}  // namespace test_support
