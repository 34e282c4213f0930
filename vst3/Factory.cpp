/*
 * Describes the module's single effect class to the host and creates instances of it. The host
 * looks the class up at index 0, gets its class ID from one of three record types and passes that
 * ID to createInstance. There the unit's component is looked up in the resources folder, which
 * must therefore have been set beforehand, and an Effect is built on it.
 */
#include "vst3/Factory.h"

#include <cstring>
#include <exception>
#include <iterator>
#include <type_traits>

#include "vst3/Effect.h"
#include "vst3/Text.h"
#include "vst3/Vst3Info.h"
#include "wrapper/ComponentLocation.h"

namespace velmora::vst3 {

using namespace vst3_abi;

// No reference is counted here, as the factory lives as long as the module.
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

namespace {

// The one class this factory makes, in whichever of the three records the host asks for.
template <class Info>
tresult describeClass(int32 index, Info* info) {
    if (!info) return kInvalidArgument;
    if (index != 0) return kInvalidArgument;
    *info = Info{};
    std::memcpy(info->cid, kClassId.bytes, sizeof info->cid);
    info->cardinality = PClassInfo::kManyInstances;
    copyText(info->category, sizeof info->category, kVstAudioEffectClass);
    copyText(info->name, std::size(info->name), kName);
    // The basic PClassInfo ends with the name; only the two larger records have these fields.
    if constexpr (!std::is_same_v<Info, PClassInfo>) {
        copyText(info->subCategories, sizeof info->subCategories, kSubCategories);
        // std::size counts characters, where sizeof would count bytes and overstate the room in a
        // record with 16-bit text.
        copyText(info->vendor, std::size(info->vendor), kVendor);
        copyText(info->version, std::size(info->version), kVersion);
        copyText(info->sdkVersion, std::size(info->sdkVersion), kSdkVersion);
    }
    return kResultOk;
}

}  // namespace

tresult Factory::getClassInfo(int32 index, PClassInfo* info) { return describeClass(index, info); }

tresult Factory::getClassInfo2(int32 index, PClassInfo2* info) { return describeClass(index, info); }

tresult Factory::getClassInfoUnicode(int32 index, PClassInfoW* info) { return describeClass(index, info); }

tresult Factory::createInstance(FIDString cid, FIDString iid, void** obj) {
    if (!obj) return kInvalidArgument;
    *obj = nullptr;
    if (!cid || !iid) return kInvalidArgument;
    // The class ID arrives as raw bytes behind a string type, not as text.
    if (!kClassId.is(reinterpret_cast<const int8*>(cid))) return kNoInterface;
    const auto component = velmora::wrapper::findComponent(resources_);
    if (!component) return kInternalError;
    Effect* effect = nullptr;
    try {
        effect = new Effect(*component);
    } catch (const std::exception&) {
        return kInternalError;
    }
    // If the interface is refused, the release below gives up the only reference and the new
    // effect is destroyed.
    const tresult result = effect->queryInterface(reinterpret_cast<const int8*>(iid), obj);
    effect->release();  // the reference the caller holds is the one queryInterface gave
    return result;
}

}  // namespace velmora::vst3
