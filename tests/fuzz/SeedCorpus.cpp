// Writes the fuzzers' starting inputs: velmora_fuzz_seeds DIR makes DIR/classinfo,
// DIR/preset, DIR/properties, DIR/render, DIR/lv2_state, DIR/vst3_state, DIR/clap_state,
// DIR/cli_value and DIR/settings_json. Every seed is built here, in each fuzzer's input format.
#include <array>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <initializer_list>
#include <optional>
#include <string>
#include <vector>

#include "host/presets/PropertyList.h"
#include "platform/AudioUnitHost.h"
#include "tests/fuzz/ProductUnit.h"
#include "tests/fuzz/PropertySession.h"
#include "tests/fuzz/StateCandidate.h"
#include "wrapper/SavedState.h"
#include "wrapper/StateStream.h"

using namespace fuzz;
using Bytes = std::vector<uint8_t>;
namespace fs = std::filesystem;

namespace {

// The temporary stream replaces an existing file of that name and closes at the end of the
// statement. Binary mode keeps newline bytes as they are.
void write(const fs::path& dir, const std::string& name, const Bytes& bytes) {
    std::ofstream(dir / name, std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

void bigEndian(Bytes& out, uint32_t v) {
    for (int shift = 24; shift >= 0; shift -= 8) out.push_back(static_cast<uint8_t>(v >> shift));
}

// Id 2 with 25.0 becomes 00 00 00 02 41 C8 00 00, the entry layout that the restore check reads.
void entry(Bytes& out, uint32_t id, float value) {
    uint32_t bits;
    std::memcpy(&bits, &value, sizeof bits);
    bigEndian(out, id);
    bigEndian(out, bits);
}

// call byte, dictionary, four number forms, a name, then "data" with the magic and entries.
Bytes state(uint8_t call, const uint8_t (&numbers)[4], const std::string& name,
            const std::vector<std::pair<uint32_t, float>>& entries) {
    Bytes b{call, 4};
    b.insert(b.end(), numbers, numbers + 4);
    b.push_back(kNameText);
    // The length is a single byte, so a name must stay below 256 bytes or the reader would lose
    // its place.
    b.push_back(static_cast<uint8_t>(name.size()));
    b.insert(b.end(), name.begin(), name.end());
    b.push_back(kDataWithMagic);
    // No count is written and the magic is not spelled out; the entries simply run to the end of
    // the seed.
    for (const auto& [id, v] : entries) entry(b, id, v);
    return b;
}

void classInfoSeeds(const fs::path& dir) {
    const uint8_t correct[4] = {kNumberCorrect, kNumberCorrect, kNumberCorrect, kNumberCorrect};
    const uint8_t floats[4] = {kNumberFloatExact, kNumberFloatExact, kNumberCorrect, kNumberFloatExact};
    const uint8_t wide[4] = {kNumberCorrect, kNumberWide, kNumberCorrect, kNumberCorrect};
    std::vector<std::pair<uint32_t, float>> defaults;
    // Stopping before kMeter leaves the meter out, as a saved blob does.
    for (uint32_t id = 0; id < velmora::kMeter; ++id) defaults.emplace_back(id, velmora::kParameters[id].defaultValue);
    write(dir, "defaults", state(0x01, correct, "Default", defaults));
    write(dir, "defaults-initialized", state(0x41, floats, "Mine", defaults));
    // The ids are out of order and some values are not finite: by the rules of expectedValues, ids
    // 3 and 6 are skipped, while -0.0 for id 5 is finite and counts.
    write(dir, "odd-entries",
          state(0x01, correct, "Odd", {{12, 1.0f}, {11, 3.0f}, {2, 25.0f}, {3, NAN}, {6, -INFINITY}, {5, -0.0f}}));
    write(dir, "wide-type", state(0x01, wide, "Wide", defaults));
    // Written by hand because state() gives each number one byte, while kNumberInt32 is followed
    // by four bytes of its own. The name is a number, so no length or text follows it.
    Bytes subtype{0x01, 4,   kNumberCorrect, kNumberCorrect, kNumberInt32, 'x', 'm',
                  'l',  'V', kNumberCorrect, kNameNumber,    kDataRaw,     'Z', 'A',
                  'M',  'p'};
    write(dir, "other-subtype", subtype);
    write(dir, "short-size", state(0x20, correct, "Short", defaults));
    // The list itself is data here, so describeState stops at its type test and expects a refusal.
    write(dir, "not-a-dictionary", Bytes{0x01, kListData, 'Z', 'A', 'M', 'p'});
}

// The state of a unit after each factory preset, as a host writes it into an .aupreset file.
void presetSeeds(const fs::path& dir) {
    ProductUnit unit;
    // One unit takes all the presets in turn. A number it refuses is skipped and leaves no file,
    // so the file names may have gaps.
    for (SInt32 number = 0; number < 11; ++number) {
        AUPreset preset{number, nullptr};
        if (AudioUnitSetProperty(unit, kAudioUnitProperty_PresentPreset, kAudioUnitScope_Global, 0, &preset,
                                 sizeof preset) != noErr)
            continue;
        CFPropertyListRef list = nullptr;
        UInt32 size = sizeof list;
        // A successful read hands over a reference to the list, which is released once the text
        // has been made.
        if (AudioUnitGetProperty(unit, kAudioUnitProperty_ClassInfo, kAudioUnitScope_Global, 0, &list, &size) != noErr)
            continue;
        const std::string xml = velmora::host::serializePropertyList(list);
        CFRelease(list);
        write(dir, "preset-" + std::to_string(number) + ".aupreset", Bytes(xml.begin(), xml.end()));
    }
    // Covers forms the loop above may not produce: a version stored as a real, an escaped
    // character in the name, and an unknown key holding an array with booleans and an empty
    // dictionary.
    const std::string reals =
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<plist version=\"1.0\">\n<dict>\n"
        "<key>version</key><real>0</real>\n<key>type</key><integer>1635083896</integer>\n"
        "<key>subtype</key><integer>1449946482</integer>\n<key>manufacturer</key><integer>1517118066</integer>\n"
        "<key>name</key><string>A &amp; B</string>\n<key>data</key><data>WkFNcAAAAAI/gAAA</data>\n"
        "<key>extra</key><array><true/><false/><dict/></array>\n</dict>\n</plist>\n";
    write(dir, "mixed.aupreset", Bytes(reals.begin(), reals.end()));
}

// Address bytes of the property calls: ids below 65 stand for themselves.
void call(Bytes& b, uint8_t op, uint8_t id, uint8_t scope, uint8_t element, uint8_t flags) {
    // The bytes go in the order the session reads them. Scope and element must be below 240, since
    // larger bytes announce a UInt32 that is not written here.
    b.insert(b.end(), {op, id, scope, element, flags});
}

// A set without pattern bytes, followed by the property's choices.
void set(Bytes& b, uint8_t id, uint8_t scope, uint8_t flags, std::initializer_list<uint8_t> choices) {
    call(b, kOpSet, id, scope, 0, flags);
    // A zero length byte means no pattern bytes, so the choices follow at once. The flags passed
    // in this file leave the size mode at 0, which takes no extra bytes either.
    b.push_back(0);
    b.insert(b.end(), choices);
}

void propertySeeds(const fs::path& dir) {
    // The byte lies between 150 and 229, and 154 is 14 times 11, so the remainder is 0 and the id
    // is 64000.
    constexpr uint8_t kStatus = 154;  // 64000 + 154 % 11
    constexpr uint8_t kGlobal = 0, kInput = 1, kOutput = 2;
    Bytes reads;
    // Each id is asked for its info and then read. With flags 0 no pointer is null and no extra
    // bytes follow, so each call is exactly five bytes.
    const uint8_t global[] = {0, 3, 11, 12, 13, 14, 20, 21, 22, 24, 27, 29, 31, 36, 37, kStatus};
    for (uint8_t id : global) {
        call(reads, kOpInfo, id, kGlobal, 0, 0);
        call(reads, kOpGet, id, kGlobal, 0, 0);
    }
    for (uint8_t id : {2, 8, 40, 51})
        for (uint8_t scope : {kInput, kOutput}) call(reads, kOpGet, id, scope, 0, 0);
    for (uint8_t element : {0, 1, 2}) {
        call(reads, kOpGet, 4, kGlobal, element, 0);
        call(reads, kOpGet, 16, kGlobal, element, 0);
    }
    write(dir, "reads", reads);

    // One long run in which each step builds on the unit left by the one before, so the order
    // matters. It starts with Initialize and a render whose mode 0 takes the next byte, 255, as
    // the frame count.
    Bytes session{kOpLifecycle, kInitialize, kOpRender, 0, 255, 0};
    set(session, 21, kGlobal, kWellFormed, {1});  // bypass on
    // Mode 3 renders the maximum and reads no frame count, so the 1 is already the flags byte,
    // asking for host buffers.
    session.insert(session.end(), {kOpRender, 3, 1});
    set(session, 14, kGlobal, kWellFormed, {201});  // 8192 frames
    session.insert(session.end(), {kOpRender, 3, 0});
    set(session, 36, kGlobal, 0, {3, 0});  // preset 1, no name
    call(session, kOpGet, 0, kGlobal, 0, 0);
    set(session, 0, kGlobal, 0, {1});  // a saved state
    set(session, 23, kInput, 0, {3});  // a source that hands over its own memory
    // Mode 1 reads two bytes, low byte first: 0 and 2 make 512, which % 2049 leaves alone.
    session.insert(session.end(), {kOpRender, 1, 0, 2, 0});
    set(session, 1, kInput, 0, {1, 0, 0});  // the upstream unit
    // After a render of 64 frames the unit is uninitialized, so that both stream formats change
    // before the next Initialize.
    session.insert(session.end(), {kOpRender, 0, 64, 0, kOpLifecycle, kUninitialize});
    for (uint8_t scope : {kInput, kOutput}) set(session, 8, scope, kWellFormed, {2 | (1 << 3)});  // 48 kHz mono
    session.insert(session.end(), {kOpLifecycle, kInitialize, kOpRender, 0, 128, 0});
    // The last four bytes are a Float32, low byte first: 0x7FC00000.
    session.insert(session.end(), {kOpLifecycle, kSetParameter, 6, 0, 0, 0, 0xC0, 0x7F});  // NaN
    write(dir, "session", session);
}

// Render fuzzer operations: 0 set a parameter, 1 render a block, 2 bypass, 3 Reset.
void renderBlock(Bytes& b, uint16_t frames, uint8_t level, std::initializer_list<std::array<uint8_t, 4>> specials) {
    // The fuzzer adds one to the frame count, so 511 renders 512 frames. The bytes 7 and 0 seed
    // the noise, and level is divided by 64, so 40 gives 0.625. The count is taken % 16, so at
    // most 15 specials fit.
    b.insert(b.end(), {1, static_cast<uint8_t>(frames), static_cast<uint8_t>(frames >> 8), 7, 0, level,
                       static_cast<uint8_t>(specials.size())});
    // where (run length and channel), position (two bytes), kind of value
    for (const auto& s : specials) b.insert(b.end(), s.begin(), s.end());
}

void renderSeeds(const fs::path& dir) {
    Bytes plain{2};  // 48 kHz stereo
    for (int i = 0; i < 4; ++i) renderBlock(plain, 511, 40, {});
    write(dir, "plain", plain);

    // NaN, infinities, subnormals and huge values between ordinary blocks, then settings moving.
    Bytes broken{1};  // 44.1 kHz stereo
    // In {9, 200, 1, 3} the 9 means a run of 2 samples in the second channel, and 200 and 1 make
    // position 456. NaN and infinities do not count as huge, so this block's output must still be
    // finite.
    renderBlock(broken, 511, 40, {{0, 10, 0, 0}, {8, 20, 0, 1}, {3, 30, 0, 2}, {9, 200, 1, 3}});
    // Eight samples of 1e38 in the first channel and eight of the lowest float in the second. Both
    // count as huge, so the finite check pauses for 16384 frames, longer than the rest of this
    // seed; the bypass and meter checks go on.
    renderBlock(broken, 255, 40, {{7, 0, 0, 4}, {15, 100, 0, 5}});
    // Id 5, then an even byte, which makes the fuzzer read a plain float: 0x41200000 is 10. An odd
    // byte would pick a special value instead.
    broken.insert(broken.end(), {0, 5, 0, 0, 0, 0x20, 0x41});  // COMP 10
    renderBlock(broken, 1023, 60, {{1, 5, 0, 8}});
    broken.insert(broken.end(), {2, 1});  // bypass on
    renderBlock(broken, 64, 40, {{0, 3, 0, 0}});
    // Reset takes no bytes of its own, so the next block starts right after the 3.
    broken.insert(broken.end(), {2, 0, 3});  // bypass off, Reset
    renderBlock(broken, 300, 40, {});
    write(dir, "broken-source", broken);

    // The low three bits pick entry 6 of the rate table, and bit 3 asks for one channel.
    Bytes mono{static_cast<uint8_t>(8 | 6)};               // 192 kHz mono
    mono.insert(mono.end(), {0, 1, 0, 0, 0, 0x80, 0x3F});  // MODE MID
    // A block of only 8 frames whose first sample is infinite; the longer block after it shows
    // whether the output stays finite.
    renderBlock(mono, 7, 10, {{0, 0, 0, 1}});
    renderBlock(mono, 1000, 10, {});
    write(dir, "mono-192k", mono);
}

// LV2 states as the plug-in saves them: the parameter data and name of every factory preset,
// and one without its name's terminating zero.
void lv2StateSeeds(const fs::path& dir) {
    ProductUnit unit;
    for (SInt32 number = 0; number < 11; ++number) {
        AUPreset preset{number, nullptr};
        CFPropertyListRef list = nullptr;
        UInt32 size = sizeof list;
        // The state is read only after the preset was accepted, so a refused number leaves list
        // null with nothing to release.
        if (AudioUnitSetProperty(unit, kAudioUnitProperty_PresentPreset, kAudioUnitScope_Global, 0, &preset,
                                 sizeof preset) != noErr ||
            AudioUnitGetProperty(unit, kAudioUnitProperty_ClassInfo, kAudioUnitScope_Global, 0, &list, &size) != noErr)
            continue;
        // data and name are borrowed from this dictionary, so it is released only after their
        // bytes have been copied into the seed.
        const auto info = static_cast<CFDictionaryRef>(list);
        const auto data = static_cast<CFDataRef>(CFDictionaryGetValue(info, CFSTR("data")));
        const auto name = static_cast<CFStringRef>(CFDictionaryGetValue(info, CFSTR("name")));
        char text[256] = {};
        CFStringGetCString(name, text, sizeof text, kCFStringEncodingUTF8);
        // The length takes two bytes, low byte first, so the data must stay below 65536 bytes.
        const auto length = static_cast<uint16_t>(CFDataGetLength(data));
        // Preset 3 clears bit 4 of the flags, which makes it the seed without the terminating
        // zero.
        const uint8_t flags = number == 3 ? 0x0F : 0x1F;
        Bytes b{flags, static_cast<uint8_t>(length), static_cast<uint8_t>(length >> 8)};
        b.insert(b.end(), CFDataGetBytePtr(data), CFDataGetBytePtr(data) + length);
        // The name has neither a length nor a zero byte here; it runs to the end of the seed.
        b.insert(b.end(), text, text + std::strlen(text));
        write(dir, "preset-" + std::to_string(number), b);
        CFRelease(list);
    }
}

// Every factory preset's state as the VST3 and CLAP plug-ins save it, with host bypass off and on.
void vst3StateSeeds(const fs::path& dir) {
    ProductUnit unit;
    for (SInt32 number = 0; number < 11; ++number) {
        AUPreset preset{number, nullptr};
        if (AudioUnitSetProperty(unit, kAudioUnitProperty_PresentPreset, kAudioUnitScope_Global, 0, &preset,
                                 sizeof preset) != noErr)
            continue;
        const std::optional<velmora::wrapper::SavedState> saved = velmora::wrapper::readSavedState(unit);
        if (!saved) continue;
        // Odd preset numbers are saved with bypass on and even ones with it off, so both states
        // appear among the seeds.
        const std::string bytes = velmora::wrapper::encodeStateStream({*saved, number % 2 == 1});
        write(dir, "preset-" + std::to_string(number), Bytes(bytes.begin(), bytes.end()));
    }
}

void cliValueSeeds(const fs::path& dir) {
    // Each string holds several settings, one to a line. The first is well formed; the others
    // bring values that are not finite, 1e999, which overflows even a double, missing names,
    // values and equals signs, stray spaces, and 0x1p3, a hexadecimal 8.
    const std::string lines[] = {
        "COMP=7\nMODE=MID\nHIGH FREQ=9 kHz\nLEVEL=-3 dB\nCARTRIDGE=stressor",
        "COMP=nan\nLEVEL=inf\nLEVEL IN=1e999\nDRY=\n=\nMETER=1\nPOWER",
        " low freq = 120 hz \nWET=0x1p3\nLEVEL=-15.000001\nMID FREQ=3",
    };
    for (size_t i = 0; i < std::size(lines); ++i)
        write(dir, "settings-" + std::to_string(i), Bytes(lines[i].begin(), lines[i].end()));
}

// A use byte (even: a downloaded manifest, odd: a settings file), then the text.
void settingsJsonSeeds(const fs::path& dir) {
    // The zero byte is built with a count because a string made from the literal "\0" would be
    // empty. The second text needs the j delimiter, as the )" after alert(1 would end a plain raw
    // string. The rest try 70 nested arrays, an object cut short, and a byte order mark followed
    // by a byte that is not valid UTF-8.
    const std::string texts[] = {
        std::string(1, '\0') + R"({"version":"1.2.0","url":"https://zambro.example/v","plugins":{"velmora":"1.2.0"}})",
        std::string(1, '\0') + R"j({"version":"2","url":"javascript:alert(1)","plugins":[]})j",
        std::string(1, '\0') + std::string(70, '[') + std::string(70, ']'),
        "\x01" + std::string(R"({"ZAMBRO.ui.scale":1.5,"ZAMBRO.ui.drawer":true,"other":{"a":[1,2,{"b":null}]}})"),
        "\x01" + std::string(R"({"unterminated":)"),
        "\x01" + std::string("\xef\xbb\xbf{\"bom\":\"\xff\"}"),
    };
    for (size_t i = 0; i < std::size(texts); ++i)
        write(dir, "text-" + std::to_string(i), Bytes(texts[i].begin(), texts[i].end()));
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s DIR\n", argv[0]);
        return 2;
    }
    const fs::path root = argv[1];
    // The directories must exist before any seed is written, since opening a file does not create
    // its folder. Those already there are kept, so the tool can run again on the same DIR.
    for (const char* name : {"classinfo", "preset", "properties", "render", "lv2_state", "vst3_state", "clap_state",
                             "cli_value", "settings_json"})
        fs::create_directories(root / name);
    classInfoSeeds(root / "classinfo");
    presetSeeds(root / "preset");
    propertySeeds(root / "properties");
    renderSeeds(root / "render");
    lv2StateSeeds(root / "lv2_state");
    vst3StateSeeds(root / "vst3_state");
    vst3StateSeeds(root / "clap_state");  // the same stream
    cliValueSeeds(root / "cli_value");
    settingsJsonSeeds(root / "settings_json");
    return 0;
}
