#pragma once

// The VST3 binary interface this project uses, declared from the published VST3 documentation
// (interface IDs, method order, struct layouts and constants are ABI facts). Linux: no calling
// convention attribute, natural struct alignment, interface IDs in their written byte order.
#include <cstdint>
#include <cstring>

namespace vst3_abi {

using int8 = int8_t;
using int16 = int16_t;
using int32 = int32_t;
using int64 = int64_t;
using uint32 = uint32_t;
using uint64 = uint64_t;
using tresult = int32_t;
using TBool = uint8_t;
using char8 = char;
using char16 = char16_t;
using TChar = char16_t;
using String128 = TChar[128];
using FIDString = const char8*;
using TUID = int8[16];

// Result codes as non-COM platforms define them.
enum : tresult {
    kNoInterface = -1,
    kResultOk = 0,
    kResultTrue = 0,
    kResultFalse = 1,
    kInvalidArgument = 2,
    kNotImplemented = 3,
    kInternalError = 4,
    kNotInitialized = 5,
    kOutOfMemory = 6,
};

// An interface ID from its four 32-bit words as the documentation writes them.
struct Uid {
    TUID bytes;
    constexpr Uid(uint32 a, uint32 b, uint32 c, uint32 d)
        : bytes{static_cast<int8>(a >> 24), static_cast<int8>(a >> 16), static_cast<int8>(a >> 8),
                static_cast<int8>(a),       static_cast<int8>(b >> 24), static_cast<int8>(b >> 16),
                static_cast<int8>(b >> 8),  static_cast<int8>(b),       static_cast<int8>(c >> 24),
                static_cast<int8>(c >> 16), static_cast<int8>(c >> 8),  static_cast<int8>(c),
                static_cast<int8>(d >> 24), static_cast<int8>(d >> 16), static_cast<int8>(d >> 8),
                static_cast<int8>(d)} {}
    bool is(const TUID other) const { return other && std::memcmp(bytes, other, sizeof bytes) == 0; }
};

class FUnknown {
  public:
    virtual tresult queryInterface(const TUID iid, void** obj) = 0;
    virtual uint32 addRef() = 0;
    virtual uint32 release() = 0;
    static constexpr Uid iid{0x00000000, 0x00000000, 0xC0000000, 0x00000046};
};

// Byte stream for state (IBStream).
class IBStream : public FUnknown {
  public:
    enum { kIBSeekSet = 0, kIBSeekCur, kIBSeekEnd };
    virtual tresult read(void* buffer, int32 numBytes, int32* numBytesRead) = 0;
    virtual tresult write(void* buffer, int32 numBytes, int32* numBytesWritten) = 0;
    virtual tresult seek(int64 pos, int32 mode, int64* result) = 0;
    virtual tresult tell(int64* pos) = 0;
    static constexpr Uid iid{0xC3BF6EA2, 0x30994752, 0x9B6BF990, 0x1EE33E9B};
};

class IPluginBase : public FUnknown {
  public:
    virtual tresult initialize(FUnknown* context) = 0;
    virtual tresult terminate() = 0;
    static constexpr Uid iid{0x22888DDB, 0x156E45AE, 0x8358B348, 0x08190625};
};

}  // namespace vst3_abi
