#include "lv2/Instance.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <stdexcept>

#include "wrapper/PinLibrary.h"

namespace velmora::lv2 {

namespace {

uint32_t bits(float v) {
    uint32_t b;
    std::memcpy(&b, &v, sizeof b);
    return b;
}

// No float has these patterns after a port write of a finite value. The first run sends all;
// a port restored before it was connected takes the value it is found with.
constexpr uint32_t kNeverSent = 0xFFFFFFFFu;
constexpr uint32_t kTakeAsSent = 0xFFFFFFFEu;

// What run() watches in place of an unconnected control input; never written.
float unconnectedPort = 0.0f;

// The host may write a port while a state call reads it.
uint32_t portBits(float* port) { return bits(std::atomic_ref<float>(*port).load(std::memory_order_relaxed)); }

}  // namespace

Instance::Instance(const std::string& componentPath, unsigned channels, double sampleRate, const HostFeatures& features)
    : bundle_(velmora::client::Bundle::open(componentPath)), unit_(bundle_), features_(features), channels_(channels) {
    if (channels < 1 || channels > 2) throw std::runtime_error("1 or 2 channels");
    velmora::wrapper::pinLibraryOf(reinterpret_cast<const void*>(bundle_.factory()));
    plan_ = planPorts(unit_.parameters(), channels);
    data_.assign(plan_.ports.size(), nullptr);
    sent_ = std::make_unique<std::atomic<uint32_t>[]>(plan_.ports.size());
    for (size_t i = 0; i < plan_.ports.size(); ++i) sent_[i].store(kNeverSent);
    for (size_t i = 0; i < plan_.ports.size(); ++i) {
        if (plan_.ports[i].kind == Port::Kind::ControlIn) {
            controlIns_.push_back(ControlIn{&data_[i], &sent_[i], plan_.ports[i].parameter});
            watched_.push_back(Watched{&unconnectedPort, kNeverSent});
        }
        if (plan_.ports[i].kind == Port::Kind::ControlOut) {
            meterPort_ = static_cast<int>(i);
            meterId_ = plan_.ports[i].parameter;
        }
    }
    // Whole groups of four, so the comparison needs no remainder: the rest watch a word that
    // never changes, as an unconnected port does.
    while (watched_.size() % kWatchStep != 0) watched_.push_back(Watched{&unconnectedPort, kNeverSent});
    unit_.setStreamFormats(sampleRate, channels);
    unit_.setMaximumFrames(features.maxBlock);
    unit_.setRenderCallback(&Instance::pull, this);
    calls_ = velmora::client::RenderCalls(unit_.unit());
    unit_.initialize();
    time_.mFlags = kAudioTimeStampSampleTimeValid;
}

void Instance::connect(uint32_t port, void* data) {
    if (port >= plan_.ports.size()) return;
    float* p = static_cast<float*>(data);
    data_[port] = p;
    const Port& d = plan_.ports[port];
    if (d.kind == Port::Kind::ControlIn)
        for (size_t i = 0; i < controlIns_.size(); ++i)
            if (controlIns_[i].data == &data_[port]) watched_[i] = Watched{p ? p : &unconnectedPort, kNeverSent};
    if (d.kind == Port::Kind::AudioIn)
        in_[d.channel] = p;
    else if (d.kind == Port::Kind::AudioOut)
        out_[d.channel] = p;
    inputsInPlace_ = true;
    for (unsigned c = 0; c < channels_; ++c) inputsInPlace_ = inputsInPlace_ && in_[c] && out_[c];
}

void Instance::activate() {
    AudioUnitReset(unit_.unit(), kAudioUnitScope_Global, 0);
    time_.mSampleTime = 0;
}

void Instance::keepPortsAsSent() {
    for (size_t i = 0; i < plan_.ports.size(); ++i)
        if (plan_.ports[i].kind == Port::Kind::ControlIn)
            sent_[i].store(data_[i] ? portBits(data_[i]) : kTakeAsSent, std::memory_order_relaxed);
}

void Instance::sendChangedControls() {
    for (const ControlIn& port : controlIns_) {
        float* const data = *port.data;
        if (!data) continue;
        const uint32_t now = portBits(data);
        // Read first: a port that did not change (nearly every port, nearly every run) costs no
        // atomic write. A change is swapped in, so of two threads sending it only one does.
        uint32_t was = port.sent->load(std::memory_order_relaxed);
        while (was != now && !port.sent->compare_exchange_weak(was, now, std::memory_order_relaxed)) {
        }
        if (was == now || was == kTakeAsSent) continue;
        float v;
        std::memcpy(&v, &now, sizeof v);
        // The unit clamps, replaces non-finite values and smooths the change.
        AudioUnitSetParameter(unit_.unit(), port.parameter, kAudioUnitScope_Global, 0, v, 0);
    }
}

OSStatus Instance::pull(void* refCon, AudioUnitRenderActionFlags*, const AudioTimeStamp*, UInt32, UInt32 frames,
                        AudioBufferList* io) {
    auto* self = static_cast<Instance*>(refCon);
    if (!self->inputsInPlace_ || io->mNumberBuffers != self->channels_) return self->pullSome(frames, io);
    for (UInt32 c = 0; c < self->channels_; ++c)
        io->mBuffers[c].mData = const_cast<float*>(self->in_[c] + self->offset_);
    return noErr;
}

OSStatus Instance::pullSome(UInt32 frames, AudioBufferList* io) {
    for (UInt32 c = 0; c < io->mNumberBuffers && c < 2; ++c) {
        const float* src = in_[c];
        // The unit reads its input where the host left it, without a copy; it writes into the
        // output port, so an input port is never written (an unconnected output would make
        // the unit's input buffer its output: that case gets a copy).
        if (src && out_[c]) {
            io->mBuffers[c].mData = const_cast<float*>(src + offset_);
            continue;
        }
        auto* dst = static_cast<float*>(io->mBuffers[c].mData);
        if (src)
            std::memcpy(dst, src + offset_, frames * sizeof(float));
        else
            std::memset(dst, 0, frames * sizeof(float));
    }
    return noErr;
}

[[gnu::always_inline]] inline bool Instance::controlsChanged() {
    // No branch per port: nearly every run finds every port as it was.
    uint32_t differ = 0;
    const Watched* w = watched_.data();
    const Watched* const end = w + watched_.size();
    static_assert(kWatchStep == 4);
    for (; w != end; w += kWatchStep)
        differ |= (portBits(w[0].port) ^ w[0].seen) | (portBits(w[1].port) ^ w[1].seen) |
                  (portBits(w[2].port) ^ w[2].seen) | (portBits(w[3].port) ^ w[3].seen);
    if (differ == 0) return false;
    for (Watched& w : watched_) w.seen = portBits(w.port);
    return true;
}

void Instance::run(uint32_t frames) {
    // What changed since the last run is sent; sendChangedControls() compares with what was sent
    // (a state call may have sent it already).
    if (controlsChanged()) sendChangedControls();
    const uint32_t chunkMax = features_.maxBlock;
    for (uint32_t pos = 0; pos < frames;) {
        const uint32_t n = std::min(frames - pos, chunkMax);
        list_.count = channels_;
        // The unit writes straight into the host's output ports (or its own memory if unconnected).
        for (unsigned c = 0; c < channels_; ++c)
            list_.buffers[c] = AudioBuffer{1, n * 4u, out_[c] ? out_[c] + pos : nullptr};
        offset_ = pos;
        AudioUnitRenderActionFlags flags = 0;
        calls_.render(&flags, &time_, n, reinterpret_cast<AudioBufferList*>(&list_));
        time_.mSampleTime += n;
        pos += n;
    }
    if (meterPort_ >= 0 && data_[meterPort_]) {
        float v = 0;
        if (calls_.globalParameter(meterId_, &v) == noErr) *data_[meterPort_] = v;
    }
}

}  // namespace velmora::lv2
