/*
 * Asks the audio unit in a bundle to describe itself and prints the answer, either as JSON for
 * programs or as an aligned table for people. runInfo opens the bundle, gets one UnitReport from
 * describeUnit and hands it to toJson or printTable, which only read it. The small helpers turn
 * flags, formats and channel counts into the table's words, while the JSON keeps most numbers as
 * they came. Printing starts only once the report is complete, and failures leave as exceptions,
 * so the one status returned here is 0.
 */
#include "host/commands/InfoCommand.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <cstdio>
#include <iostream>

#include "host/unit/BundleSearch.h"
#include "host/unit/UnitReport.h"
#include "host/unit/ValueText.h"

namespace velmora::host {

using velmora::client::Bundle;
using velmora::client::fourCharText;
using velmora::client::ParameterDescription;

namespace {

using nlohmann::json;

// The meter flag is tested first because a meter may be flagged readable as well, and would then
// pass for a plain read-only parameter. The longest answer, "read-only meter", has 15 characters
// and just fills the table's access column.
std::string flagText(AudioUnitParameterOptions flags) {
    if (flags & kAudioUnitParameterFlag_MeterReadOnly) return "read-only meter";
    const bool r = flags & kAudioUnitParameterFlag_IsReadable, w = flags & kAudioUnitParameterFlag_IsWritable;
    return r && w ? "read/write" : r ? "read-only" : w ? "write-only" : "no access";
}

// Eight digits, the "0x" and the terminator need 11 bytes, so the buffer cannot overflow. Flags of
// 41 give 0x00000029.
std::string hex(UInt32 v) {
    char buffer[16];
    std::snprintf(buffer, sizeof buffer, "0x%08X", v);
    return buffer;
}

std::string formatText(const AudioStreamBasicDescription& f) {
    std::string kind = fourCharText(f.mFormatID);
    // Bit depth, float and interleaving flags have these meanings only for linear PCM; the flags
    // of another format mean something else, so it shows just its four-character code. A stereo
    // 32-bit float stream with one buffer per channel ends in "2 ch, 32-bit float,
    // non-interleaved".
    if (f.mFormatID == kAudioFormatLinearPCM) {
        kind = std::to_string(f.mBitsPerChannel) + "-bit " +
               ((f.mFormatFlags & kAudioFormatFlagIsFloat) ? "float" : "integer") +
               ((f.mFormatFlags & kAudioFormatFlagIsNonInterleaved) ? ", non-interleaved" : ", interleaved");
    }
    return shortNumber(f.mSampleRate) + " Hz, " + std::to_string(f.mChannelsPerFrame) + " ch, " + kind;
}

// A negative count is a wildcard in AUChannelInfo, so -1 in and 2 out reads "any in / 2 out".
// Different negative values look alike here; the JSON carries them unchanged.
std::string channelText(SInt16 n) { return n < 0 ? "any" : std::to_string(n); }

json formatJson(const AudioStreamBasicDescription& f) {
    // A braced list whose items are all pairs starting with a string becomes a JSON object. One
    // item of another shape would turn the whole list into an array.
    return {{"sampleRate", f.mSampleRate},           {"formatID", fourCharText(f.mFormatID)},
            {"formatFlags", f.mFormatFlags},         {"bytesPerPacket", f.mBytesPerPacket},
            {"framesPerPacket", f.mFramesPerPacket}, {"bytesPerFrame", f.mBytesPerFrame},
            {"channels", f.mChannelsPerFrame},       {"bitsPerChannel", f.mBitsPerChannel}};
}

json toJson(const UnitReport& r) {
    // An explicit array prints as [] when there is nothing to add; a default-constructed json
    // would print null.
    json params = json::array();
    for (const ParameterDescription& p : r.parameters) {
        params.push_back({{"id", p.id},
                          {"name", p.name},
                          {"min", p.info.minValue},
                          {"max", p.info.maxValue},
                          {"default", p.info.defaultValue},
                          {"unit", p.info.unit},
                          {"unitName", unitLabel(p)},
                          {"valueNames", p.valueNames},
                          {"flags", p.info.flags},
                          {"readable", (p.info.flags & kAudioUnitParameterFlag_IsReadable) != 0},
                          {"writable", (p.info.flags & kAudioUnitParameterFlag_IsWritable) != 0},
                          {"meter", (p.info.flags & kAudioUnitParameterFlag_MeterReadOnly) != 0}});
    }
    json presets = json::array();
    for (const PresetEntry& p : r.presets) presets.push_back({{"number", p.number}, {"name", p.name}});
    json channels = json::array();
    for (const AUChannelInfo& c : r.channelConfigurations)
        channels.push_back({{"inputs", c.inChannels}, {"outputs", c.outChannels}});
    return {{"name", r.name},
            {"bundle", r.bundlePath},
            {"type", fourCharText(r.description.componentType)},
            {"subtype", fourCharText(r.description.componentSubType)},
            {"manufacturer", fourCharText(r.description.componentManufacturer)},
            {"parameters", params},
            {"factoryPresets", presets},
            {"channelConfigurations", channels},
            {"inputFormat", formatJson(r.inputFormat)},
            {"outputFormat", formatJson(r.outputFormat)},
            {"latencySeconds", r.latencySeconds},
            {"tailTimeSeconds", r.tailTimeSeconds},
            {"maximumFrames", r.maximumFrames},
            {"presentPreset", {{"number", r.presentPreset.number}, {"name", r.presentPreset.name}}}};
}

void printTable(const UnitReport& r) {
    const auto& d = r.description;
    std::printf("%s (%s %s %s)\nbundle: %s\n", r.name.c_str(), fourCharText(d.componentType).c_str(),
                fourCharText(d.componentSubType).c_str(), fourCharText(d.componentManufacturer).c_str(),
                r.bundlePath.c_str());

    // Starts at 4, the length of the heading "name", so the column fits its heading even without
    // parameters. Lengths are in bytes, as is printf's padding, and the width is an int because
    // "%-*s" demands one.
    int nameWidth = 4;
    for (const ParameterDescription& p : r.parameters) nameWidth = std::max(nameWidth, static_cast<int>(p.name.size()));
    std::printf("\nparameters (%zu)\n", r.parameters.size());
    // These widths repeat those of the row format below; change both together or the headings
    // drift from their columns.
    std::printf("  %3s  %-*s  %-16s  %-8s  %-8s  %-15s  %s\n", "id", nameWidth, "name", "range", "default", "unit",
                "access", "values");
    for (const ParameterDescription& p : r.parameters) {
        const std::string range = shortNumber(p.info.minValue) + " .. " + shortNumber(p.info.maxValue);
        std::string values;
        // The separator goes in only once there is text before it: "Off" and "On" give "Off, On",
        // and a parameter without value names leaves the column empty.
        for (const std::string& v : p.valueNames) values += (values.empty() ? "" : ", ") + v;
        std::printf("  %3u  %-*s  %-16s  %-8s  %-8s  %-15s  %s\n", p.id, nameWidth, p.name.c_str(), range.c_str(),
                    shortNumber(p.info.defaultValue).c_str(), unitLabel(p).c_str(), flagText(p.info.flags).c_str(),
                    values.c_str());
    }

    std::printf("\nfactory presets (%zu)\n", r.presets.size());
    for (const PresetEntry& p : r.presets) std::printf("  %3d  %s\n", p.number, p.name.c_str());

    std::printf("\nchannel configurations:");
    // Only entries after the first get a comma. The line is ended by the newline that opens the
    // next printf, so it ends properly with an empty list too.
    for (size_t i = 0; i < r.channelConfigurations.size(); ++i)
        std::printf("%s %s in / %s out", i ? "," : "", channelText(r.channelConfigurations[i].inChannels).c_str(),
                    channelText(r.channelConfigurations[i].outChannels).c_str());
    std::printf("\ninput format:   %s (flags %s)\n", formatText(r.inputFormat).c_str(),
                hex(r.inputFormat.mFormatFlags).c_str());
    std::printf("output format:  %s (flags %s)\n", formatText(r.outputFormat).c_str(),
                hex(r.outputFormat.mFormatFlags).c_str());
    std::printf("latency:        %s s\n", shortNumber(r.latencySeconds).c_str());
    std::printf("tail time:      %s s\n", shortNumber(r.tailTimeSeconds).c_str());
    std::printf("maximum frames: %u\n", r.maximumFrames);
    std::printf("present preset: %d \"%s\"\n", r.presentPreset.number, r.presentPreset.name.c_str());
}

}  // namespace

int runInfo(const InfoOptions& options) {
    const Bundle bundle = openBundle(options.bundlePath);
    const UnitReport report = describeUnit(bundle);
    // The whole text is built before any of it is written; dump throws on a string that is not
    // valid UTF-8, and then no partial JSON appears.
    if (options.json)
        std::cout << toJson(report).dump(2) << "\n";
    else
        printTable(report);
    return 0;
}

}  // namespace velmora::host
