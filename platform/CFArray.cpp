/*
 * Implements CFArray as a reference-counted object around a vector of pointers. The public
 * functions turn a reference into a ZamCFArray with array() or mutableArray(), allow for a null
 * result, and route elements through the callbacks copied at creation: retain on the way in,
 * release on the way out, equal when searching or comparing. Pointers handed out by the getters
 * are borrowed.
 */
#include "platform/CFArray.h"

#include <vector>

#include "platform/CFObject.h"

namespace cf = zam::platform::cf;

namespace {

const void* retainValue(CFAllocatorRef, const void* value) { return CFRetain(value); }
void releaseValue(CFAllocatorRef, const void* value) { CFRelease(value); }

}  // namespace

const CFArrayCallBacks kCFTypeArrayCallBacks = {0, retainValue, releaseValue, nullptr, CFEqual};

struct ZamCFArray : cf::Object {
    // Copies the callbacks, so the caller's struct need not outlive the array. NULL gives a zeroed
    // set, with which retain() returns its argument and release() does nothing.
    explicit ZamCFArray(const CFArrayCallBacks* callBacks)
        : Object(cf::kArrayType), callBacks(callBacks ? *callBacks : CFArrayCallBacks{}) {}

    ~ZamCFArray() override { clear(); }

    const void* retain(const void* value) const { return callBacks.retain ? callBacks.retain(nullptr, value) : value; }
    void release(const void* value) const {
        if (callBacks.release) callBacks.release(nullptr, value);
    }
    bool same(const void* a, const void* b) const { return a == b || (callBacks.equal && callBacks.equal(a, b)); }
    void clear() {
        for (const void* v : values) release(v);
        values.clear();
    }

    // other must already be known to be an array, since the cast checks nothing. Elements are
    // compared by position with this array's callbacks.
    bool equals(const Object& other) const override {
        const auto& o = static_cast<const ZamCFArray&>(other);
        if (values.size() != o.values.size()) return false;
        for (std::size_t i = 0; i < values.size(); ++i)
            if (!same(values[i], o.values[i])) return false;
        return true;
    }
    // equals() demands equal sizes, so equal arrays hash alike; different arrays of the same
    // length collide.
    CFHashCode hash() const override { return values.size(); }

    CFArrayCallBacks callBacks;
    std::vector<const void*> values;
};

namespace {

const ZamCFArray* array(CFArrayRef ref) { return cf::as<ZamCFArray>(ref, cf::kArrayType); }
ZamCFArray* mutableArray(CFMutableArrayRef ref) { return cf::asMutable<ZamCFArray>(ref, cf::kArrayType); }

// Accepts a null array, so callers can pass the result of array() unchecked. The size is cast to
// CFIndex to keep the comparison signed.
bool inside(const ZamCFArray* a, CFIndex index) {
    return a && index >= 0 && index < static_cast<CFIndex>(a->values.size());
}

}  // namespace

CFTypeID CFArrayGetTypeID(void) { return cf::kArrayType; }

CFArrayRef CFArrayCreate(CFAllocatorRef, const void** values, CFIndex numValues, const CFArrayCallBacks* callBacks) {
    if (numValues < 0 || (!values && numValues > 0)) return nullptr;
    auto* a = new ZamCFArray(callBacks);
    a->values.reserve(static_cast<std::size_t>(numValues));
    for (CFIndex i = 0; i < numValues; ++i) a->values.push_back(a->retain(values[i]));
    return a;
}

CFArrayRef CFArrayCreateCopy(CFAllocatorRef, CFArrayRef ref) {
    const ZamCFArray* a = array(ref);
    if (!a) return nullptr;
    // The copy holds the same pointers but retains them again through the same callbacks, so
    // either array can be destroyed first.
    auto* copy = new ZamCFArray(&a->callBacks);
    for (const void* v : a->values) copy->values.push_back(copy->retain(v));
    return copy;
}

CFMutableArrayRef CFArrayCreateMutable(CFAllocatorRef, CFIndex capacity, const CFArrayCallBacks* callBacks) {
    return capacity < 0 ? nullptr : new ZamCFArray(callBacks);
}

CFIndex CFArrayGetCount(CFArrayRef ref) {
    const ZamCFArray* a = array(ref);
    return a ? static_cast<CFIndex>(a->values.size()) : 0;
}

const void* CFArrayGetValueAtIndex(CFArrayRef ref, CFIndex index) {
    const ZamCFArray* a = array(ref);
    return inside(a, index) ? a->values[static_cast<std::size_t>(index)] : nullptr;
}

void CFArrayGetValues(CFArrayRef ref, CFRange range, const void** values) {
    const ZamCFArray* a = array(ref);
    if (!a || !values) return;
    // Positions outside the array leave their slot untouched: range {2, 3} on four elements writes
    // values[0] and values[1] and skips values[2].
    for (CFIndex i = 0; i < range.length; ++i)
        if (inside(a, range.location + i)) values[i] = a->values[static_cast<std::size_t>(range.location + i)];
}

CFIndex CFArrayGetFirstIndexOfValue(CFArrayRef ref, CFRange range, const void* value) {
    const ZamCFArray* a = array(ref);
    // Positions outside the array are skipped, and the result counts from the start of the array,
    // not from range.location.
    for (CFIndex i = range.location; i < range.location + range.length; ++i)
        if (inside(a, i) && a->same(a->values[static_cast<std::size_t>(i)], value)) return i;
    return kCFNotFound;
}

void CFArrayAppendValue(CFMutableArrayRef ref, const void* value) {
    if (ZamCFArray* a = mutableArray(ref)) a->values.push_back(a->retain(value));
}

void CFArrayInsertValueAtIndex(CFMutableArrayRef ref, CFIndex index, const void* value) {
    ZamCFArray* a = mutableArray(ref);
    if (!a || index < 0 || index > static_cast<CFIndex>(a->values.size())) return;
    a->values.insert(a->values.begin() + index, a->retain(value));
}

void CFArraySetValueAtIndex(CFMutableArrayRef ref, CFIndex index, const void* value) {
    ZamCFArray* a = mutableArray(ref);
    if (!a || index < 0 || index > static_cast<CFIndex>(a->values.size())) return;
    // An index equal to the count appends: with three elements, 3 adds a fourth and 4 is ignored.
    if (index == static_cast<CFIndex>(a->values.size())) {
        a->values.push_back(a->retain(value));
        return;
    }
    const void* old = a->values[static_cast<std::size_t>(index)];
    // Retain the new value before releasing the old one; if both are the same object and the array
    // holds its last reference, the other order would destroy it.
    a->values[static_cast<std::size_t>(index)] = a->retain(value);
    a->release(old);
}

void CFArrayRemoveValueAtIndex(CFMutableArrayRef ref, CFIndex index) {
    ZamCFArray* a = mutableArray(ref);
    if (!inside(a, index)) return;
    // The pointer leaves the vector before its release, so the array does not hold an element that
    // release may have destroyed.
    const void* old = a->values[static_cast<std::size_t>(index)];
    a->values.erase(a->values.begin() + index);
    a->release(old);
}

void CFArrayRemoveAllValues(CFMutableArrayRef ref) {
    if (ZamCFArray* a = mutableArray(ref)) a->clear();
}
