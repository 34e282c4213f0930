#pragma once

#include <string>

#include "vst3/abi/Factory.h"

namespace velmora::vst3 {

// The module's one factory: a single class, the effect. Lives as long as the module.
class Factory final : public vst3_abi::IPluginFactory3 {
  public:
    // `resources`: the bundle's Contents/Resources, where the unit's bundle travels.
    void setResources(std::string resources) { resources_ = std::move(resources); }

    vst3_abi::tresult queryInterface(const vst3_abi::TUID iid, void** obj) override;
    vst3_abi::uint32 addRef() override { return 1; }
    vst3_abi::uint32 release() override { return 1; }

    vst3_abi::tresult getFactoryInfo(vst3_abi::PFactoryInfo* info) override;
    vst3_abi::int32 countClasses() override { return 1; }
    vst3_abi::tresult getClassInfo(vst3_abi::int32 index, vst3_abi::PClassInfo* info) override;
    vst3_abi::tresult createInstance(vst3_abi::FIDString cid, vst3_abi::FIDString iid, void** obj) override;
    vst3_abi::tresult getClassInfo2(vst3_abi::int32 index, vst3_abi::PClassInfo2* info) override;
    vst3_abi::tresult getClassInfoUnicode(vst3_abi::int32 index, vst3_abi::PClassInfoW* info) override;
    vst3_abi::tresult setHostContext(vst3_abi::FUnknown*) override { return vst3_abi::kResultOk; }

  private:
    std::string resources_;
};

}  // namespace velmora::vst3
