/*
 * Boxes integers, floating-point values and booleans as reference-counted objects and reads
 * numbers back in a requested width. Creation maps the caller's type through format() to a
 * fixed-width form, then widens the value to a 64-bit integer or a double. Reading maps the
 * requested type the same way, narrows the value and reports whether it survived. exactInteger()
 * is the shared bridge that lets equality, hashing and conversion treat an integer and an integral
 * float alike. The booleans are two static objects outside reference counting.
 */
#include "platform/CFNumber.h"

#include <bit>
#include <cmath>
#include <cstring>
#include <functional>
#include <limits>

#include "platform/CFObject.h"

namespace cf = zam::platform::cf;

namespace {

enum class Kind { Int, Float };

// bytes is the size of the declared type, not of the storage: a number created as SInt8 is held in
// 64 bits but reports 1.
struct Format {
    CFNumberType canonical;  // the fixed-width type reported by CFNumberGetType
    Kind kind;
    int bytes;
};

// Every accepted type maps onto a fixed-width one; long and CFIndex are 64-bit here.
bool format(CFNumberType type, Format& out) {
    switch (type) {
    case kCFNumberSInt8Type:
    case kCFNumberCharType: out = {kCFNumberSInt8Type, Kind::Int, 1}; return true;
    case kCFNumberSInt16Type:
    case kCFNumberShortType: out = {kCFNumberSInt16Type, Kind::Int, 2}; return true;
    case kCFNumberSInt32Type:
    case kCFNumberIntType: out = {kCFNumberSInt32Type, Kind::Int, 4}; return true;
    case kCFNumberSInt64Type:
    case kCFNumberLongType:
    case kCFNumberLongLongType:
    case kCFNumberCFIndexType:
    case kCFNumberNSIntegerType: out = {kCFNumberSInt64Type, Kind::Int, 8}; return true;
    case kCFNumberFloat32Type:
    case kCFNumberFloatType: out = {kCFNumberFloat32Type, Kind::Float, 4}; return true;
    case kCFNumberFloat64Type:
    case kCFNumberDoubleType:
    case kCFNumberCGFloatType: out = {kCFNumberFloat64Type, Kind::Float, 8}; return true;
    default: return false;
    }
}

constexpr double kTwo63 = 9223372036854775808.0;

// The integer a double denotes exactly, if there is one in range.
bool exactInteger(double d, std::int64_t& out) {
    // The negated range test also rejects NaN, for which both comparisons are false. 2^63 is
    // excluded because the largest int64 is 2^63 - 1, while -2^63 itself fits, so the cast below
    // stays defined. 3.0 gives 3; 3.5 fails the trunc test.
    if (!(d >= -kTwo63 && d < kTwo63) || std::trunc(d) != d) return false;
    out = static_cast<std::int64_t>(d);
    return true;
}

}  // namespace

struct ZamCFNumber : cf::Object {
    ZamCFNumber(Format f, std::int64_t i, double d) : Object(cf::kNumberType), f(f), i(i), d(d) {}

    bool isFloat() const { return f.kind == Kind::Float; }

    bool equals(const Object& other) const override {
        const auto& o = static_cast<const ZamCFNumber&>(other);
        if (!isFloat() && !o.isFloat()) return i == o.i;
        // NaN matches NaN here, unlike with ==, so two separately created NaN numbers are equal.
        if (isFloat() && o.isFloat()) return d == o.d || (std::isnan(d) && std::isnan(o.d));
        const auto& fl = isFloat() ? *this : o;
        const auto& in = isFloat() ? o : *this;
        std::int64_t v;
        // A mixed pair is compared as integers: converting the integer 2^53 + 1 to double would
        // round it to 2^53 and wrongly match that float.
        return exactInteger(fl.d, v) && v == in.i;
    }

    CFHashCode hash() const override {
        // Equal numbers hash alike whatever their type: integral values hash as integers.
        std::int64_t v = i;
        // On success exactInteger() has replaced v, so 3.0 hashes like the integer 3 that equals()
        // accepts as its match.
        if (isFloat() && !exactInteger(d, v)) return std::hash<double>{}(d);
        return std::hash<std::int64_t>{}(v);
    }

    Format f;
    std::int64_t i;  // value of an integer number
    double d;        // value of a float number
};

struct ZamCFBoolean : cf::Object {
    // The true passed to Object makes the instance immortal, so CFRelease never deletes these
    // static objects.
    constexpr explicit ZamCFBoolean(bool value) : Object(cf::kBooleanType, true), value(value) {}
    bool value;
};

namespace {

const ZamCFNumber* number(CFNumberRef ref) { return cf::as<ZamCFNumber>(ref, cf::kNumberType); }

template <class T>
T saturate(std::int64_t v) {
    // The limits are checked in 64 bits before narrowing, so 300 as an 8-bit integer becomes 127
    // instead of wrapping to 44.
    if (v < std::numeric_limits<T>::min()) return std::numeric_limits<T>::min();
    if (v > std::numeric_limits<T>::max()) return std::numeric_limits<T>::max();
    return static_cast<T>(v);
}

template <class T>
bool storeInt(const ZamCFNumber& n, void* out) {
    std::int64_t v = n.i;
    bool exact = true;
    if (n.isFloat()) {
        exact = exactInteger(n.d, v);
        if (!exact) {
            // Casting an out-of-range double to an integer is undefined, so such values are
            // clamped first: 3.7 becomes 3, 1e30 the largest int64 and NaN 0.
            const double t = std::isnan(n.d) ? 0.0 : std::trunc(n.d);
            v = t >= kTwo63   ? std::numeric_limits<std::int64_t>::max()
                : t < -kTwo63 ? std::numeric_limits<std::int64_t>::min()
                              : static_cast<std::int64_t>(t);
        }
    }
    const T r = saturate<T>(v);
    std::memcpy(out, &r, sizeof r);
    // Both steps must be lossless: 3.7 fails on exact, and 300 read as SInt8 fails on r == v,
    // although 3 and 127 have been written by then.
    return exact && r == v;
}

template <class T>
bool storeFloat(const ZamCFNumber& n, void* out) {
    const T r = n.isFloat() ? static_cast<T>(n.d) : static_cast<T>(n.i);
    std::memcpy(out, &r, sizeof r);
    if (n.isFloat()) return static_cast<double>(r) == n.d || std::isnan(n.d);
    std::int64_t back;
    // Converts back to detect rounding: 2^24 + 1 as a float returns as 2^24, a loss. The largest
    // int64 rounds up to 2^63, which exactInteger() refuses, avoiding an undefined cast.
    return exactInteger(static_cast<double>(r), back) && back == n.i;
}

}  // namespace

namespace {
// Constant-initialised, so the two values exist before any other static initialiser runs.
constinit ZamCFBoolean trueValue(true);
constinit ZamCFBoolean falseValue(false);
}  // namespace

const CFBooleanRef kCFBooleanTrue = &trueValue;
const CFBooleanRef kCFBooleanFalse = &falseValue;

CFTypeID CFNumberGetTypeID(void) { return cf::kNumberType; }

CFNumberRef CFNumberCreate(CFAllocatorRef, CFNumberType type, const void* valuePtr) {
    Format f;
    if (!valuePtr || !format(type, f)) return nullptr;
    // The argument only selects T; memcpy reads the value without needing valuePtr to be aligned.
    const auto load = [&]<class T>(T) {
        T v;
        std::memcpy(&v, valuePtr, sizeof v);
        return v;
    };
    std::int64_t i = 0;
    double d = 0.0;
    switch (f.canonical) {
    case kCFNumberSInt8Type: i = load(std::int8_t{}); break;
    case kCFNumberSInt16Type: i = load(std::int16_t{}); break;
    case kCFNumberSInt32Type: i = load(std::int32_t{}); break;
    case kCFNumberSInt64Type: i = load(std::int64_t{}); break;
    case kCFNumberFloat32Type: d = load(float{}); break;
    default: d = load(double{}); break;
    }
    return new ZamCFNumber(f, i, d);
}

CFNumberType CFNumberGetType(CFNumberRef ref) {
    const ZamCFNumber* n = number(ref);
    return n ? n->f.canonical : 0;
}

CFIndex CFNumberGetByteSize(CFNumberRef ref) {
    const ZamCFNumber* n = number(ref);
    return n ? n->f.bytes : 0;
}

Boolean CFNumberIsFloatType(CFNumberRef ref) {
    const ZamCFNumber* n = number(ref);
    return n && n->isFloat();
}

Boolean CFNumberGetValue(CFNumberRef ref, CFNumberType type, void* valuePtr) {
    const ZamCFNumber* n = number(ref);
    Format f;
    if (!n || !valuePtr || !format(type, f)) return false;
    switch (f.canonical) {
    case kCFNumberSInt8Type: return storeInt<std::int8_t>(*n, valuePtr);
    case kCFNumberSInt16Type: return storeInt<std::int16_t>(*n, valuePtr);
    case kCFNumberSInt32Type: return storeInt<std::int32_t>(*n, valuePtr);
    case kCFNumberSInt64Type: return storeInt<std::int64_t>(*n, valuePtr);
    case kCFNumberFloat32Type: return storeFloat<float>(*n, valuePtr);
    default: return storeFloat<double>(*n, valuePtr);
    }
}

CFComparisonResult CFNumberCompare(CFNumberRef a, CFNumberRef b, void*) {
    const ZamCFNumber* na = number(a);
    const ZamCFNumber* nb = number(b);
    if (!na || !nb) return kCFCompareEqualTo;
    // Two integers are compared directly, since beyond 2^53 neighbouring values can become the
    // same double.
    if (!na->isFloat() && !nb->isFloat())
        return na->i < nb->i ? kCFCompareLessThan : na->i > nb->i ? kCFCompareGreaterThan : kCFCompareEqualTo;
    if (na->equals(*nb)) return kCFCompareEqualTo;
    const double da = na->isFloat() ? na->d : static_cast<double>(na->i);
    const double db = nb->isFloat() ? nb->d : static_cast<double>(nb->i);
    return da < db ? kCFCompareLessThan : kCFCompareGreaterThan;
}

CFTypeID CFBooleanGetTypeID(void) { return cf::kBooleanType; }

Boolean CFBooleanGetValue(CFBooleanRef ref) {
    const auto* b = cf::as<ZamCFBoolean>(ref, cf::kBooleanType);
    return b && b->value;
}
