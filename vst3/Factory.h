#pragma once

#include <string>

#include "vst3/abi/Factory.h"

namespace velmora_vst3 {

// The module's one factory: a single class, the effect. Lives as long as the module.
class Factory final : public vst3::IPluginFactory3 {
  public:
    // `resources`: the bundle's Contents/Resources, where the unit's bundle travels.
    void setResources(std::string resources) { resources_ = std::move(resources); }

    vst3::tresult queryInterface(const vst3::TUID iid, void** obj) override;
    vst3::uint32 addRef() override { return 1; }
    vst3::uint32 release() override { return 1; }

    vst3::tresult getFactoryInfo(vst3::PFactoryInfo* info) override;
    vst3::int32 countClasses() override { return 1; }
    vst3::tresult getClassInfo(vst3::int32 index, vst3::PClassInfo* info) override;
    vst3::tresult createInstance(vst3::FIDString cid, vst3::FIDString iid, void** obj) override;
    vst3::tresult getClassInfo2(vst3::int32 index, vst3::PClassInfo2* info) override;
    vst3::tresult getClassInfoUnicode(vst3::int32 index, vst3::PClassInfoW* info) override;
    vst3::tresult setHostContext(vst3::FUnknown*) override { return vst3::kResultOk; }

  private:
    std::string resources_;
};

}  // namespace velmora_vst3
