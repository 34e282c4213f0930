/*
 * Turns an output's name, the --format and --bits values and the input's format word into the
 * libsndfile format word to write. chooseOutput works from the text alone and leaves a 0 wherever
 * the input is to decide; outputFormat fills those zeros once the input's word is known.
 * cannotHold tests a finished word against a channel count and a rate. All of them look up the
 * same two constant tables, so nothing is kept between calls. A refused choice is thrown as
 * std::runtime_error, while cannotHold returns its reason as text.
 */
#include "host/render/OutputFormat.h"

#include <sndfile.h>

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <stdexcept>
#include <vector>

namespace velmora::host {

namespace {

// One row is one format a user can name. Rows are compared by address, so all spellings of one
// format must stay in the same row.
struct Container {
    const char* name;  // as messages name it
    std::vector<std::string> extensions;
    int major;
    int codec;               // the one subtype of a compressed format; 0: --bits chooses
    std::vector<int> rates;  // the only sample rates it holds; empty: any libsndfile takes
};

// libsndfile's Opus and MP3 encoders refuse other rates, with messages that do not say so.
const std::vector<Container> kContainers = {
    {"WAV", {"wav"}, SF_FORMAT_WAV, 0, {}},
    {"AIFF", {"aiff", "aif"}, SF_FORMAT_AIFF, 0, {}},
    {"FLAC", {"flac"}, SF_FORMAT_FLAC, 0, {}},
    {"Ogg Vorbis", {"ogg"}, SF_FORMAT_OGG, SF_FORMAT_VORBIS, {}},
    {"Opus", {"opus"}, SF_FORMAT_OGG, SF_FORMAT_OPUS, {8000, 12000, 16000, 24000, 48000}},
    {"MP3",
     {"mp3"},
     SF_FORMAT_MPEG,
     SF_FORMAT_MPEG_LAYER_III,
     {8000, 11025, 12000, 16000, 22050, 24000, 32000, 44100, 48000}},
};

// The spellings --bits accepts, matched exactly: "float" is found, "Float" is not.
struct SampleKind {
    const char* name;
    int subtype;
};

const SampleKind kSampleKinds[] = {
    {"16", SF_FORMAT_PCM_16}, {"24", SF_FORMAT_PCM_24}, {"32", SF_FORMAT_PCM_32}, {"float", SF_FORMAT_FLOAT}};

// The lambda takes unsigned char because std::tolower is undefined for negative values, which a
// plain char gives for bytes above 127.
std::string lowered(std::string text) {
    std::transform(text.begin(), text.end(), text.begin(), [](unsigned char c) { return std::tolower(c); });
    return text;
}

std::string extensionList() {
    std::string list;
    for (const Container& c : kContainers)
        for (const std::string& e : c.extensions) list += (list.empty() ? "" : ", ") + e;
    return list;
}

// Expects the extension without its dot, in any case: "WAV" and "wav" find the same row. The
// pointer leads into kContainers and stays valid for the whole run.
const Container* byExtension(const std::string& extension) {
    const std::string key = lowered(extension);
    for (const Container& c : kContainers)
        if (std::find(c.extensions.begin(), c.extensions.end(), key) != c.extensions.end()) return &c;
    return nullptr;
}

// Vorbis and Opus share the Ogg major format, so there the subtype decides. A row with codec 0
// matches whatever the subtype, including none, which is how a choice made without --bits finds
// its row again.
const Container* byFormat(int format) {
    const int major = format & SF_FORMAT_TYPEMASK, subtype = format & SF_FORMAT_SUBMASK;
    for (const Container& c : kContainers)
        if (c.major == major && (c.codec == 0 || c.codec == subtype)) return &c;
    return nullptr;
}

// Asks libsndfile itself whether a major format and subtype go together, so no second table of
// valid pairs has to be kept in step with it.
bool holds(int format) {
    // Any rate and channel count this program renders will do: only the pair is in question.
    SF_INFO probe{0, 48000, 2, format, 0, 0};
    return sf_format_check(&probe) != 0;
}

std::string kindsHeldBy(const Container& c) {
    std::string list;
    for (const SampleKind& k : kSampleKinds)
        if (holds(c.major | k.subtype)) list += (list.empty() ? "" : ", ") + std::string(k.name);
    return list;
}

}  // namespace

// Settles the container first, then the sample size, since which sizes are allowed depends on the
// container.
OutputChoice chooseOutput(const std::string& path, const std::optional<std::string>& container,
                          const std::optional<std::string>& sampleKind) {
    const Container* named = nullptr;
    if (container) {
        named = byExtension(*container);
        if (!named) throw std::runtime_error("unknown output format \"" + *container + "\" (" + extensionList() + ")");
    }
    std::string extension = std::filesystem::path(path).extension().string();
    // A name without an extension leaves the decision to --format. A name ending in a bare dot has
    // the extension ".", which becomes empty below and is refused as unknown.
    if (!extension.empty()) {
        extension.erase(0, 1);
        const Container* fromName = byExtension(extension);
        if (!fromName)
            throw std::runtime_error(path + ": velmora does not write ." + extension + " files (it writes " +
                                     extensionList() + ")");
        // "aif" and "aiff" lead to the same row, so --format aiff with a name ending in .aif
        // agrees.
        if (named && named != fromName)
            throw std::runtime_error(path + ": the name says " + fromName->name + " but --format says " + named->name +
                                     "; make them agree");
        named = fromName;
    }

    OutputChoice choice;
    // With neither a known extension nor --format, the format stays 0 and outputFormat takes the
    // input's.
    if (named) choice.format = named->major | named->codec;
    if (sampleKind) {
        const SampleKind* kind = nullptr;
        for (const SampleKind& k : kSampleKinds)
            if (*sampleKind == k.name) kind = &k;
        if (!kind) throw std::runtime_error("unknown sample kind \"" + *sampleKind + "\" (16, 24, 32, float)");
        if (named && named->codec != 0)
            throw std::runtime_error(std::string(named->name) + " has no sample size; leave out --bits");
        // Without a named container this pair cannot be judged yet; outputFormat repeats the test
        // once it knows the input's.
        if (named && !holds(named->major | kind->subtype))
            throw std::runtime_error(std::string(named->name) + " cannot hold --bits " + kind->name + " (it holds " +
                                     kindsHeldBy(*named) + ")");
        choice.subtype = kind->subtype;
    }
    return choice;
}

int outputFormat(const OutputChoice& choice, int inputFormat) {
    // A format set by chooseOutput comes from a row and is found again, so for such a choice the
    // throw below concerns only an input whose own format is kept.
    const Container* c = choice.format ? byFormat(choice.format) : byFormat(inputFormat);
    if (!c)
        throw std::runtime_error("the input's format cannot be written; give the output one of the extensions " +
                                 extensionList());
    // Reached with a subtype when the input's compressed format is kept: chooseOutput had no
    // container to hold --bits against.
    if (c->codec != 0) {
        if (choice.subtype) throw std::runtime_error(std::string(c->name) + " has no sample size; leave out --bits");
        return c->major | c->codec;
    }
    if (choice.subtype) {
        if (!holds(c->major | choice.subtype))
            throw std::runtime_error(std::string(c->name) + " cannot hold that sample size (it holds " +
                                     kindsHeldBy(*c) + ")");
        return c->major | choice.subtype;
    }
    // The input's sample size where this format holds it (FLAC holds no floats, a compressed
    // input has none): 24 bits otherwise.
    const int kept = c->major | (inputFormat & SF_FORMAT_SUBMASK);
    // A 16-bit WAV written as FLAC stays at 16 bits; a Vorbis input written as WAV becomes 24-bit.
    return holds(kept) ? kept : c->major | SF_FORMAT_PCM_24;
}

std::string cannotHold(int format, int channels, int sampleRate) {
    const Container* c = byFormat(format);
    const std::string name = c ? c->name : "that format";
    // The table's rates come first because they allow a message listing the valid ones: Opus at
    // 44100 Hz is refused with 8000, 12000, 16000, 24000 and 48000. Formats without a list go
    // straight to libsndfile's check.
    if (c && !c->rates.empty() && std::find(c->rates.begin(), c->rates.end(), sampleRate) == c->rates.end()) {
        std::string rates;
        for (const int r : c->rates) rates += (rates.empty() ? "" : ", ") + std::to_string(r);
        return name + " cannot hold " + std::to_string(sampleRate) + " Hz (it holds " + rates + " Hz)";
    }
    SF_INFO check{0, sampleRate, channels, format, 0, 0};
    if (!sf_format_check(&check))
        return name + " cannot hold " + std::to_string(channels) + " channels at " + std::to_string(sampleRate) + " Hz";
    return {};
}

}  // namespace velmora::host
