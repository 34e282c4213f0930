/*
 * Turns fuzz bytes into a property list that may or may not be a proper saved state, and records
 * beside it what a restore should make of it. One byte picks the kind of list; the simple kinds
 * end there, while a dictionary is filled field by field through putNumber and put. The bytes are
 * taken in a fixed order from one reader, so moving a read changes what existing inputs mean. The
 * dictionary holds its own references, which is why the candidate releases nothing but the list.
 */
#include "tests/fuzz/StateCandidate.h"

namespace fuzz {

namespace {

constexpr uint8_t kMagic[4] = {'Z', 'A', 'M', 'p'};

// Stores value under key and drops this function's references to both.
void put(CFMutableDictionaryRef dict, const char* key, CFTypeRef value) {
    CFStringRef k = CFStringCreateWithCString(nullptr, key, kCFStringEncodingUTF8);
    // Either create call can give null, and then the entry is left out; whichever of the two
    // exists is still released.
    if (k && value) CFDictionarySetValue(dict, k, value);
    if (value) CFRelease(value);
    if (k) CFRelease(k);
}

CFTypeRef text(const char* s) { return CFStringCreateWithCString(nullptr, s, kCFStringEncodingUTF8); }

// One of the four number fields; returns whether its value is the one a restore accepts.
bool putNumber(CFMutableDictionaryRef dict, const char* key, SInt32 correct, ByteReader& in) {
    switch (in.byte() % kNumberForms) {
    case kNumberAbsent: return false;
    case kNumberCorrect:
    case kNumberCorrectToo: put(dict, key, CFNumberCreate(nullptr, kCFNumberSInt32Type, &correct)); return true;
    case kNumberInt32: {
        // The four bytes may happen to spell the right value, so the answer comes from comparing,
        // not from the form.
        const auto v = in.value<SInt32>();
        put(dict, key, CFNumberCreate(nullptr, kCFNumberSInt32Type, &v));
        return v == correct;
    }
    case kNumberFloatExact: {
        const double v = correct;
        put(dict, key, CFNumberCreate(nullptr, kCFNumberFloat64Type, &v));
        return true;
    }
    case kNumberFloatFraction: {
        const double v = correct + 0.5;
        put(dict, key, CFNumberCreate(nullptr, kCFNumberFloat64Type, &v));
        return false;
    }
    case kNumberWide: {
        // The low 32 bits equal the correct value: version 0 becomes 4294967296, which a reader
        // that cuts to 32 bits would take for 0.
        const SInt64 v = SInt64{correct} + (SInt64{1} << 32);
        put(dict, key, CFNumberCreate(nullptr, kCFNumberSInt64Type, &v));
        return false;
    }
    default: put(dict, key, text("0")); return false;
    }
}

}  // namespace

StateCandidate::~StateCandidate() {
    if (list) CFRelease(list);
}

void buildState(ByteReader& in, const AudioComponentDescription& desc, StateCandidate& out) {
    size_t n = 0;
    const uint8_t form = in.byte() % kListForms;
    if (form == kListNull) return;
    if (form == kListData) {
        const uint8_t* bytes = in.rest(n);
        out.list = CFDataCreate(nullptr, bytes, static_cast<CFIndex>(n));
        return;
    }
    if (form == kListText) {
        out.list = text("state");
        return;
    }
    if (form == kListNumber) {
        const SInt32 zero = 0;
        out.list = CFNumberCreate(nullptr, kCFNumberSInt32Type, &zero);
        return;
    }

    CFMutableDictionaryRef dict =
        CFDictionaryCreateMutable(nullptr, 0, &kCFTypeDictionaryKeyCallBacks, &kCFTypeDictionaryValueCallBacks);
    out.list = dict;
    bool ok = putNumber(dict, "version", 0, in);
    // The call stands before && so that it runs even after an earlier field was wrong; the other
    // way round, its bytes would stay unread and every later field would shift.
    ok = putNumber(dict, "type", static_cast<SInt32>(desc.componentType), in) && ok;
    ok = putNumber(dict, "subtype", static_cast<SInt32>(desc.componentSubType), in) && ok;
    ok = putNumber(dict, "manufacturer", static_cast<SInt32>(desc.componentManufacturer), in) && ok;
    out.acceptable = ok;

    switch (in.byte() % kNameForms) {
    case kNameText: {
        const uint8_t* bytes = in.take(in.byte(), n);
        CFStringRef name =
            CFStringCreateWithBytes(nullptr, bytes, static_cast<CFIndex>(n), kCFStringEncodingUTF8, false);
        // Still valid after put releases it, because the dictionary retains it, and only as long
        // as the list lives.
        out.name = name;  // invalid UTF-8 gives none
        put(dict, "name", name);
        break;
    }
    case kNameNumber: {
        const SInt32 three = 3;
        put(dict, "name", CFNumberCreate(nullptr, kCFNumberSInt32Type, &three));
        break;
    }
    case kNameData: put(dict, "name", CFDataCreate(nullptr, kMagic, 4)); break;
    default: break;
    }

    const uint8_t dataForm = in.byte() % kDataForms;
    if (dataForm == kDataRaw || dataForm == kDataWithMagic) {
        // The blob is the whole content of "data", these four bytes included, so it can be
        // compared with the CFData directly.
        if (dataForm == kDataWithMagic) out.blob.assign(kMagic, kMagic + 4);
        const uint8_t* bytes = in.rest(n);
        out.blob.insert(out.blob.end(), bytes, bytes + n);
        out.hasBlob = true;
        put(dict, "data", CFDataCreate(nullptr, out.blob.data(), static_cast<CFIndex>(out.blob.size())));
    } else if (dataForm == kDataText) {
        put(dict, "data", text("ZAMp"));
    }
}

}  // namespace fuzz
