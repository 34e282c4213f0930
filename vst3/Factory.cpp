#include "vst3/Factory.h"

#include <exception>

#include "vst3/Effect.h"
#include "vst3/Text.h"
#include "vst3/Vst3Info.h"
#include "wrapper/ComponentLocation.h"

namespace velmora_vst3 {

using namespace vst3;

tresult Factory::queryInterface(const TUID iid, void** obj) {
    if (!obj) return kInvalidArgument;
    if (FUnknown::iid.is(iid) || IPluginFactory::iid.is(iid) || IPluginFactory2::iid.is(iid) ||
        IPluginFactory3::iid.is(iid)) {
        *obj = this;
        return kResultOk;
    }
    *obj = nullptr;
    return kNoInterface;
}

tresult Factory::getFactoryInfo(PFactoryInfo* info) {
    if (!info) return kInvalidArgument;
    *info = PFactoryInfo{};
    copyText(info->vendor, sizeof info->vendor, kVendor);
    copyText(info->url, sizeof info->url, kUrl);
    copyText(info->email, sizeof info->email, kEmail);
    info->flags = PFactoryInfo::kUnicode;
    return kResultOk;
}

tresult Factory::getClassInfo(int32 index, PClassInfo* info) {
    if (!info) return kInvalidArgument;
    if (index != 0) return kInvalidArgument;
    *info = PClassInfo{};
    std::memcpy(info->cid, kClassId.bytes, sizeof info->cid);
    info->cardinality = PClassInfo::kManyInstances;
    copyText(info->category, sizeof info->category, kVstAudioEffectClass);
    copyText(info->name, sizeof info->name, kName);
    return kResultOk;
}

tresult Factory::getClassInfo2(int32 index, PClassInfo2* info) {
    if (!info) return kInvalidArgument;
    if (index != 0) return kInvalidArgument;
    *info = PClassInfo2{};
    std::memcpy(info->cid, kClassId.bytes, sizeof info->cid);
    info->cardinality = PClassInfo::kManyInstances;
    copyText(info->category, sizeof info->category, kVstAudioEffectClass);
    copyText(info->name, sizeof info->name, kName);
    copyText(info->subCategories, sizeof info->subCategories, kSubCategories);
    copyText(info->vendor, sizeof info->vendor, kVendor);
    copyText(info->version, sizeof info->version, kVersion);
    copyText(info->sdkVersion, sizeof info->sdkVersion, kSdkVersion);
    return kResultOk;
}

tresult Factory::getClassInfoUnicode(int32 index, PClassInfoW* info) {
    if (!info) return kInvalidArgument;
    if (index != 0) return kInvalidArgument;
    *info = PClassInfoW{};
    std::memcpy(info->cid, kClassId.bytes, sizeof info->cid);
    info->cardinality = PClassInfo::kManyInstances;
    copyText(info->category, sizeof info->category, kVstAudioEffectClass);
    copyText(info->name, 64, kName);
    copyText(info->subCategories, sizeof info->subCategories, kSubCategories);
    copyText(info->vendor, 64, kVendor);
    copyText(info->version, 64, kVersion);
    copyText(info->sdkVersion, 64, kSdkVersion);
    return kResultOk;
}

tresult Factory::createInstance(FIDString cid, FIDString iid, void** obj) {
    if (!obj) return kInvalidArgument;
    *obj = nullptr;
    if (!cid || !iid) return kInvalidArgument;
    if (!kClassId.is(reinterpret_cast<const int8*>(cid))) return kNoInterface;
    const auto component = wrapper::findComponent(resources_);
    if (!component) return kInternalError;
    Effect* effect = nullptr;
    try {
        effect = new Effect(*component);
    } catch (const std::exception&) {
        return kInternalError;
    }
    const tresult result = effect->queryInterface(reinterpret_cast<const int8*>(iid), obj);
    effect->release();  // the reference the caller holds is the one queryInterface gave
    return result;
}

}  // namespace velmora_vst3
