#pragma once

#include <string>

#include "platform/AudioUnitTypes.h"
#include "tests/support/ProductDescription.h"

namespace test_support {

// The built bundle, opened with dlopen the way a host opens it.
class Bundle {
  public:
    static Bundle& shared();
    explicit Bundle(const std::string& executablePath);
    ~Bundle();
    using Factory = AudioComponentPlugInInterface* (*)(const AudioComponentDescription*);
    Factory factory() const { return factory_; }
    bool loaded() const { return handle_ && factory_; }
    const std::string& error() const { return error_; }

  private:
    void* handle_ = nullptr;
    Factory factory_ = nullptr;
    std::string error_;
};

// One opened instance; closed when it goes out of scope.
class HostedUnit {
  public:
    explicit HostedUnit(const AudioComponentDescription& desc);
    HostedUnit();  // the product's own description
    ~HostedUnit();
    HostedUnit(const HostedUnit&) = delete;
    HostedUnit& operator=(const HostedUnit&) = delete;

    AudioUnit unit() const { return unit_; }
    operator AudioUnit() const { return unit_; }
    OSStatus openResult() const { return openResult_; }

  private:
    AudioUnit unit_ = nullptr;
    OSStatus openResult_ = -1;
};

}  // namespace test_support
