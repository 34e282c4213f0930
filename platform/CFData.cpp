/*
 * Implements CFData as a reference-counted byte vector with an optional upper size. Creation
 * copies the caller's bytes, and the functions that resize or fill a mutable object pass the
 * wanted size through room(), so the length never exceeds a positive capacity. Requests beyond the
 * limits are cut or ignored without an error.
 */
#include "platform/CFData.h"

#include <algorithm>
#include <cstring>
#include <string_view>
#include <vector>

#include "platform/CFObject.h"
#include "platform/KeyedHash.h"

namespace cf = zam::platform::cf;

struct ZamCFData : cf::Object {
    ZamCFData(const UInt8* data, std::size_t length, CFIndex capacity)
        : Object(cf::kDataType), bytes(data, data + length), capacity(capacity) {}

    // Compares bytes alone; capacity is left out here and in hash(), so a capped and an uncapped
    // object with the same bytes are equal.
    bool equals(const Object& other) const override { return bytes == static_cast<const ZamCFData&>(other).bytes; }
    CFHashCode hash() const override { return zam::platform::keyedHash(bytes.data(), bytes.size()); }

    // Room up to the capacity, or without limit when it is 0.
    std::size_t room(std::size_t wanted) const {
        // With capacity 8, a wish for 12 bytes becomes 8 and one for 5 stays 5.
        return capacity > 0 ? std::min(wanted, static_cast<std::size_t>(capacity)) : wanted;
    }

    std::vector<UInt8> bytes;
    CFIndex capacity;
};

namespace {

const ZamCFData* data(CFDataRef ref) { return cf::as<ZamCFData>(ref, cf::kDataType); }
ZamCFData* mutableData(CFMutableDataRef ref) { return cf::asMutable<ZamCFData>(ref, cf::kDataType); }

}  // namespace

CFTypeID CFDataGetTypeID(void) { return cf::kDataType; }

CFDataRef CFDataCreate(CFAllocatorRef, const UInt8* bytes, CFIndex length) {
    if (length < 0 || (!bytes && length > 0)) return nullptr;
    return new ZamCFData(bytes, static_cast<std::size_t>(length), 0);
}

CFDataRef CFDataCreateCopy(CFAllocatorRef, CFDataRef ref) {
    const ZamCFData* d = data(ref);
    return d ? new ZamCFData(d->bytes.data(), d->bytes.size(), 0) : nullptr;
}

CFMutableDataRef CFDataCreateMutable(CFAllocatorRef, CFIndex capacity) {
    return capacity < 0 ? nullptr : new ZamCFData(nullptr, 0, capacity);
}

CFMutableDataRef CFDataCreateMutableCopy(CFAllocatorRef, CFIndex capacity, CFDataRef ref) {
    const ZamCFData* d = data(ref);
    if (!d || capacity < 0) return nullptr;
    auto* copy = new ZamCFData(nullptr, 0, capacity);
    // Filled after construction so that room() can cut it: capacity 4 keeps the first 4 of 10
    // source bytes.
    copy->bytes.assign(d->bytes.begin(), d->bytes.begin() + copy->room(d->bytes.size()));
    return copy;
}

CFIndex CFDataGetLength(CFDataRef ref) {
    const ZamCFData* d = data(ref);
    return d ? static_cast<CFIndex>(d->bytes.size()) : 0;
}

const UInt8* CFDataGetBytePtr(CFDataRef ref) {
    const ZamCFData* d = data(ref);
    return d ? d->bytes.data() : nullptr;
}

// The pointer goes stale when CFDataSetLength or CFDataAppendBytes makes the vector reallocate, so
// fetch it again after either.
UInt8* CFDataGetMutableBytePtr(CFMutableDataRef ref) {
    ZamCFData* d = mutableData(ref);
    return d ? d->bytes.data() : nullptr;
}

void CFDataGetBytes(CFDataRef ref, CFRange range, UInt8* buffer) {
    const ZamCFData* d = data(ref);
    if (!d || !buffer || range.location < 0 || range.length <= 0) return;
    const auto size = static_cast<CFIndex>(d->bytes.size());
    if (range.location >= size) return;
    // Subtracting from size avoids the overflow that location + length could cause: with 10 bytes,
    // location 8 and length 5 copy 2.
    const CFIndex n = std::min(range.length, size - range.location);
    std::memcpy(buffer, d->bytes.data() + range.location, static_cast<std::size_t>(n));
}

void CFDataSetLength(CFMutableDataRef ref, CFIndex length) {
    ZamCFData* d = mutableData(ref);
    // Growth is filled with zeros; shrinking drops the tail.
    if (d && length >= 0) d->bytes.resize(d->room(static_cast<std::size_t>(length)), 0);
}

void CFDataAppendBytes(CFMutableDataRef ref, const UInt8* bytes, CFIndex length) {
    ZamCFData* d = mutableData(ref);
    if (!d || !bytes || length <= 0) return;
    // Less than length may fit: with capacity 10 and 8 bytes held, appending 5 gives 10 - 8 = 2.
    // The held size never exceeds a positive capacity, so that limit cannot make the subtraction
    // wrap.
    const std::size_t n = d->room(d->bytes.size() + static_cast<std::size_t>(length)) - d->bytes.size();
    d->bytes.insert(d->bytes.end(), bytes, bytes + n);
}
