/*
 * Implements strings as UTF-8 text stored beside its length in UTF-16 units. Input passes through
 * toUtf8(), which validates or converts it, and fromUtf8() does the reverse when text is copied
 * out. Mutable and immutable strings share one class, so the difference lies only in the reference
 * type. Constant strings come from a process-wide table guarded by a mutex and are immortal.
 */
#include "platform/CFString.h"

#include <algorithm>
#include <cstring>
#include <functional>
#include <mutex>
#include <string>
#include <unordered_map>

#include "platform/CFObject.h"
#include "platform/KeyedHash.h"
#include "platform/Utf8.h"

namespace cf = zam::platform::cf;
namespace utf8 = zam::platform::utf8;

// units has to change together with text, as CFStringGetLength returns it without recounting. An
// accented e is two bytes but one unit; a character outside the basic plane is four bytes and two
// units.
struct ZamCFString : cf::Object {
    ZamCFString(std::string text, std::size_t units, bool immortal = false)
        : Object(cf::kStringType, immortal), text(std::move(text)), units(units) {}

    // Compares bytes without Unicode normalisation, so a precomposed accented letter differs from
    // the same letter with a combining mark. hash() covers the same bytes, so equal strings hash
    // alike.
    bool equals(const Object& other) const override { return text == static_cast<const ZamCFString&>(other).text; }
    CFHashCode hash() const override { return zam::platform::keyedHash(text.data(), text.size()); }

    std::string text;   // UTF-8
    std::size_t units;  // UTF-16 length
};

namespace {

const ZamCFString* string(CFStringRef ref) { return cf::as<ZamCFString>(ref, cf::kStringType); }

// Brings text of a supported encoding into UTF-8; nothing when it is not valid there.
std::optional<std::string> toUtf8(std::string_view bytes, CFStringEncoding encoding) {
    switch (encoding) {
    case kCFStringEncodingUTF8:
        // The length serves only as a validity check: the test is whether the optional holds a
        // value, so a length of 0 still passes.
        if (utf8::utf16Length(bytes)) return std::string(bytes);
        return std::nullopt;
    case kCFStringEncodingASCII:
        if (utf8::isAscii(bytes)) return std::string(bytes);
        return std::nullopt;
    case kCFStringEncodingISOLatin1: return utf8::fromLatin1(bytes);
    default: return std::nullopt;
    }
}

std::optional<std::string> fromUtf8(const std::string& text, CFStringEncoding encoding) {
    switch (encoding) {
    case kCFStringEncodingUTF8: return text;
    case kCFStringEncodingASCII:
        if (utf8::isAscii(text)) return text;
        return std::nullopt;
    case kCFStringEncodingISOLatin1: return utf8::toLatin1(text);
    default: return std::nullopt;
    }
}

ZamCFString* create(std::string_view bytes, CFStringEncoding encoding) {
    auto text = toUtf8(bytes, encoding);
    if (!text) return nullptr;
    // Dereferenced unchecked, which relies on toUtf8() handing back only valid UTF-8.
    const std::size_t units = *utf8::utf16Length(*text);
    return new ZamCFString(std::move(*text), units);
}

}  // namespace

CFTypeID CFStringGetTypeID(void) { return cf::kStringType; }

CFStringRef CFStringCreateWithCString(CFAllocatorRef, const char* cStr, CFStringEncoding encoding) {
    return cStr ? create(cStr, encoding) : nullptr;
}

CFStringRef CFStringCreateWithBytes(CFAllocatorRef, const UInt8* bytes, CFIndex numBytes, CFStringEncoding encoding,
                                    Boolean) {
    // A null pointer is accepted with a count of 0 and then describes empty text.
    if (numBytes < 0 || (!bytes && numBytes > 0)) return nullptr;
    return create({reinterpret_cast<const char*>(bytes), static_cast<std::size_t>(numBytes)}, encoding);
}

CFStringRef CFStringCreateCopy(CFAllocatorRef, CFStringRef str) {
    const ZamCFString* s = string(str);
    // A copy is a new counted object even when the source is an immortal constant, so the caller
    // must release it.
    return s ? new ZamCFString(s->text, s->units) : nullptr;
}

CFMutableStringRef CFStringCreateMutable(CFAllocatorRef, CFIndex) { return new ZamCFString({}, 0); }

CFMutableStringRef CFStringCreateMutableCopy(CFAllocatorRef, CFIndex, CFStringRef str) {
    const ZamCFString* s = string(str);
    return s ? new ZamCFString(s->text, s->units) : nullptr;
}

void CFStringAppend(CFMutableStringRef str, CFStringRef appended) {
    ZamCFString* s = cf::asMutable<ZamCFString>(str, cf::kStringType);
    const ZamCFString* a = string(appended);
    if (!s || !a) return;
    s->text += a->text;
    // Appending a string to itself works too: a->units is still the old length here, so text and
    // units both double.
    s->units += a->units;
}

void CFStringAppendCString(CFMutableStringRef str, const char* cStr, CFStringEncoding encoding) {
    ZamCFString* s = cf::asMutable<ZamCFString>(str, cf::kStringType);
    if (!s || !cStr) return;
    // Text that is invalid in its encoding leaves the string unchanged.
    if (auto text = toUtf8(cStr, encoding)) {
        s->units += *utf8::utf16Length(*text);
        s->text += *text;
    }
}

CFIndex CFStringGetLength(CFStringRef str) {
    const ZamCFString* s = string(str);
    return s ? static_cast<CFIndex>(s->units) : 0;
}

// The result leaves out the terminating zero: a length of 4 gives 12 for UTF-8, so a buffer for
// CFStringGetCString needs 13.
CFIndex CFStringGetMaximumSizeForEncoding(CFIndex length, CFStringEncoding encoding) {
    // One UTF-16 unit never takes more than three UTF-8 bytes (a surrogate pair takes four).
    if (encoding == kCFStringEncodingUTF8) return length * 3;
    if (encoding == kCFStringEncodingUTF16) return length * 2;
    return length;
}

Boolean CFStringGetCString(CFStringRef str, char* buffer, CFIndex bufferSize, CFStringEncoding encoding) {
    const ZamCFString* s = string(str);
    if (!s || !buffer || bufferSize <= 0) return false;
    const auto text = fromUtf8(s->text, encoding);
    // Using >= reserves the byte for the terminating zero: three bytes of text need a bufferSize
    // of 4. On failure the buffer is left untouched.
    if (!text || static_cast<CFIndex>(text->size()) >= bufferSize) return false;
    std::memcpy(buffer, text->c_str(), text->size() + 1);
    return true;
}

const char* CFStringGetCStringPtr(CFStringRef str, CFStringEncoding encoding) {
    const ZamCFString* s = string(str);
    if (!s) return nullptr;
    if (encoding == kCFStringEncodingUTF8) return s->text.c_str();
    if (encoding == kCFStringEncodingASCII && utf8::isAscii(s->text)) return s->text.c_str();
    // Latin-1 ends up here even for pure ASCII text, so callers need CFStringGetCString as a
    // fallback.
    return nullptr;
}

CFComparisonResult CFStringCompare(CFStringRef a, CFStringRef b, CFStringCompareFlags options) {
    const ZamCFString* sa = string(a);
    const ZamCFString* sb = string(b);
    // NULL or an object of another type compares as an empty string.
    const std::string_view ta = sa ? std::string_view(sa->text) : std::string_view();
    const std::string_view tb = sb ? std::string_view(sb->text) : std::string_view();

    // Byte order of UTF-8 is code point order; case folding covers ASCII letters only.
    const auto fold = [&](char c) {
        // Without the unsigned cast, bytes from 0x80 up could be negative and sort before ASCII.
        // With folding, 'B' (66) becomes 98, the same as 'b'.
        const auto u = static_cast<unsigned char>(c);
        return (options & kCFCompareCaseInsensitive) && u >= 'A' && u <= 'Z' ? u + 32 : u;
    };
    const std::size_t n = std::min(ta.size(), tb.size());
    for (std::size_t i = 0; i < n; ++i) {
        const int ca = fold(ta[i]), cb = fold(tb[i]);
        if (ca != cb) return ca < cb ? kCFCompareLessThan : kCFCompareGreaterThan;
    }
    // The common prefix matched, so the shorter string sorts first: "ab" before "abc".
    if (ta.size() == tb.size()) return kCFCompareEqualTo;
    return ta.size() < tb.size() ? kCFCompareLessThan : kCFCompareGreaterThan;
}

CFStringRef CFStringMakeConstantString(const char* cStr) {
    // Constant strings live for the whole process; the table is never destroyed so that
    // they stay valid during static destruction as well.
    static auto* mutex = new std::mutex;
    static auto* table = new std::unordered_map<std::string, ZamCFString*>;
    if (!cStr) return nullptr;
    // Held across lookup and creation, so threads asking for the same text get the same object and
    // none sees the null placeholder.
    std::lock_guard lock(*mutex);
    auto [it, inserted] = table->try_emplace(cStr, nullptr);
    if (inserted) {
        // Invalid UTF-8 in a literal is kept byte for byte rather than lost.
        const auto units = utf8::utf16Length(cStr).value_or(std::strlen(cStr));
        // Immortal because the table keeps this pointer: a CFRelease by a caller must not free it.
        it->second = new ZamCFString(cStr, units, true);
    }
    return it->second;
}
