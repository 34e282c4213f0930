// The plug-in's state: the unit's saved state and the host's bypass, in the stream every format
// that keeps one opaque stream writes, so a session's bytes are those of the VST3 plug-in.
#include "clap/Plugin.h"
#include "client/Properties.h"
#include "wrapper/StateStream.h"

namespace velmora::clap {

namespace {

bool writeAll(const clap_ostream_t* stream, const std::string& bytes) {
    for (size_t done = 0; done < bytes.size();) {
        const int64_t n = stream->write(stream, bytes.data() + done, bytes.size() - done);
        if (n <= 0) return false;
        done += static_cast<size_t>(n);
    }
    return true;
}

// The whole stream, or nullopt when reading fails or it is longer than any state of ours.
std::optional<std::string> readAll(const clap_istream_t* stream) {
    std::string bytes;
    char buffer[4096];
    for (;;) {
        const int64_t n = stream->read(stream, buffer, sizeof buffer);
        if (n < 0) return std::nullopt;
        if (n == 0) return bytes;
        bytes.append(buffer, static_cast<size_t>(n));
        if (bytes.size() > velmora::wrapper::kMaxStateStream) return std::nullopt;
    }
}

}  // namespace

bool Plugin::save(const clap_ostream_t* stream) const {
    if (!stream || !onMainThreadNow()) return false;
    const std::optional<velmora::wrapper::SavedState> saved = velmora::wrapper::readSavedState(unit_.unit());
    if (!saved) return false;
    return writeAll(stream, velmora::wrapper::encodeStateStream({*saved, bypassed_.load()}));
}

bool Plugin::load(const clap_istream_t* stream) {
    if (!stream || !onMainThreadNow()) return false;
    const std::optional<std::string> bytes = readAll(stream);
    if (!bytes) return false;
    const std::optional<velmora::wrapper::StreamState> state = velmora::wrapper::decodeStateStream(*bytes);
    if (!state) return false;
    // The unit checks its data before it takes any of it.
    if (velmora::wrapper::restoreSavedState(unit_.unit(), state->unit) != noErr) return false;
    bypassed_.store(state->hostBypass);
    velmora::client::setProperty<UInt32>(unit_.unit(), kAudioUnitProperty_BypassEffect, kAudioUnitScope_Global, 0,
                                         state->hostBypass ? 1 : 0);
    refreshValuesFromUnit();
    if (hostParams_) hostParams_->rescan(host_, CLAP_PARAM_RESCAN_VALUES);
    return true;
}

}  // namespace velmora::clap
