#pragma once

#include <cstdint>
#include <vector>

#include "platform/CoreFoundation.h"
#include "tests/fuzz/ByteReader.h"
#include "tests/fuzz/ProductUnit.h"

namespace fuzz {

// The input format of one call (the seed generator writes the same bytes):
//   op byte % 8: 0-1 GetPropertyInfo, 2-3 GetProperty, 4-5 SetProperty, 6 Render, 7 lifecycle.
//   Property calls: address, then a flags byte, then size extras, then the data.
//     address: id byte (< 150: id % 65; < 230: 64000 + id % 11; else a UInt32),
//              scope byte (< 240: % 4; else a UInt32), element byte (< 240: % 3; else a UInt32).
//     flags, GetPropertyInfo: bit 0 null size pointer, bit 1 null writable pointer.
//     flags, Get/Set: bit 0 null data, bit 1 null size pointer (get only), bits 2-3 size mode
//       (0 the reported size, 1 one less, 2 plus the next byte, 3 the next UInt16),
//       bit 4 a well-formed value for plain-data properties.
//     data, Set: a length byte (% 65) and that many pattern bytes, then the choices of the
//       property (objects, procedures, numbers) where it has any.
//   Render: frames mode byte (% 4: 0 next byte, 1 next UInt16 % 2049, 2 one over the maximum,
//     3 the maximum when at most 8192), then a flags byte (bit 0 host buffers, bit 1 a wrong
//     buffer count).
//   Lifecycle byte % 9: Initialize, Uninitialize, Reset, SetParameter, GetParameter,
//     ScheduleParameters (these three take an id byte (% 14), a scope byte (< 200: 0) and, but
//     to get, a Float32), add or remove a render notification, add or remove a property
//     listener (an id byte, % 65).
enum Op : uint8_t { kOpInfo = 0, kOpGet = 2, kOpSet = 4, kOpRender = 6, kOpLifecycle = 7 };
enum Flag : uint8_t {
    kNullData = 1,
    kNullSize = 2,
    kSizeLess = 1 << 2,
    kSizePlus = 2 << 2,
    kSizeRaw = 3 << 2,
    kWellFormed = 16
};
enum Lifecycle : uint8_t {
    kInitialize,
    kUninitialize,
    kReset,
    kSetParameter,
    kGetParameter,
    kScheduleParameters,
    kAddRenderNotify,
    kRemoveRenderNotify,
    kAddListener,
    kRemoveListener,
    kLifecycleCalls
};
constexpr int kFailedPull = -9999;

// Drives one unit through property calls from fuzz bytes the way a host's main thread would:
// data that holds pointers always holds valid objects or null.
class PropertySession {
  public:
    PropertySession();
    ~PropertySession();

    void step(ByteReader& in);
    // Renders a last block when it can; values must still be in range.
    void finish();

  private:
    struct Address {
        AudioUnitPropertyID id;
        AudioUnitScope scope;
        AudioUnitElement element;
    };
    Address address(ByteReader& in);
    UInt32 offeredSize(ByteReader& in, uint8_t flags, UInt32 reported);
    void info(ByteReader& in);
    void get(ByteReader& in);
    void set(ByteReader& in);
    void render(ByteReader& in);
    void lifecycle(ByteReader& in);
    // Fills data for a set: objects and procedures where the property holds pointers.
    void fillSetData(ByteReader& in, const Address& a, uint8_t flags, unsigned char* data, UInt32 size);
    CFTypeRef keep(CFTypeRef object);  // released after the step
    UInt32 maxFrames();
    bool initialized();

    ProductUnit unit_;
    ProductUnit upstream_;  // a source unit for connections
    std::vector<CFTypeRef> objects_;
    long notifications_ = 0;
};

}  // namespace fuzz
