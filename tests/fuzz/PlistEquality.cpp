/*
 * Compares two property lists by walking them in step: samePropertyList picks a comparison by Core
 * Foundation type, and the dictionary and array helpers call back into it for their members, so
 * nested lists recurse down to their leaves. Nothing is retained or released.
 */
#include "tests/fuzz/PlistEquality.h"

#include <cmath>
#include <vector>

namespace fuzz {

namespace {

bool sameNumber(CFNumberRef a, CFNumberRef b) {
    // Integer 1 and real 1.0 are unequal, so a number that changed its kind on the way counts as a
    // difference.
    if (CFNumberIsFloatType(a) != CFNumberIsFloatType(b)) return false;
    if (CFNumberIsFloatType(a)) {
        double x = 0, y = 0;
        CFNumberGetValue(a, kCFNumberFloat64Type, &x);
        CFNumberGetValue(b, kCFNumberFloat64Type, &y);
        return x == y || (std::isnan(x) && std::isnan(y));
    }
    long long x = 0, y = 0;
    CFNumberGetValue(a, kCFNumberSInt64Type, &x);
    CFNumberGetValue(b, kCFNumberSInt64Type, &y);
    return x == y;
}

bool sameDictionary(CFDictionaryRef a, CFDictionaryRef b) {
    const CFIndex count = CFDictionaryGetCount(a);
    // With equal counts and unique keys, finding each key of a in b is enough; b cannot hold an
    // extra one.
    if (count != CFDictionaryGetCount(b)) return false;
    std::vector<const void*> keys(static_cast<size_t>(count)), values(static_cast<size_t>(count));
    CFDictionaryGetKeysAndValues(a, keys.data(), values.data());
    for (CFIndex i = 0; i < count; ++i) {
        const void* other = nullptr;
        if (!CFDictionaryGetValueIfPresent(b, keys[i], &other) || !samePropertyList(values[i], other)) return false;
    }
    return true;
}

bool sameArray(CFArrayRef a, CFArrayRef b) {
    if (CFArrayGetCount(a) != CFArrayGetCount(b)) return false;
    for (CFIndex i = 0; i < CFArrayGetCount(a); ++i)
        if (!samePropertyList(CFArrayGetValueAtIndex(a, i), CFArrayGetValueAtIndex(b, i))) return false;
    return true;
}

}  // namespace

bool samePropertyList(CFTypeRef a, CFTypeRef b) {
    // Null equals only null, and this has to be settled before CFGetTypeID, which needs an object.
    if (!a || !b) return a == b;
    const CFTypeID type = CFGetTypeID(a);
    if (type != CFGetTypeID(b)) return false;
    if (type == CFNumberGetTypeID()) return sameNumber(static_cast<CFNumberRef>(a), static_cast<CFNumberRef>(b));
    if (type == CFDictionaryGetTypeID())
        return sameDictionary(static_cast<CFDictionaryRef>(a), static_cast<CFDictionaryRef>(b));
    if (type == CFArrayGetTypeID()) return sameArray(static_cast<CFArrayRef>(a), static_cast<CFArrayRef>(b));
    return CFEqual(a, b);
}

}  // namespace fuzz
