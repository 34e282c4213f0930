// The plug-in's object: its unit, its life cycle as the host drives it, and its ports.
#include "clap/Plugin.h"

#include <cmath>

#include "clap/ClapInfo.h"
#include "clap/Editor.h"
#include "clap/Extensions.h"
#include "clap/ParameterIds.h"
#include "client/Properties.h"
#include "product/RingOut.h"
#include "wrapper/PinLibrary.h"

namespace velmora::clap {

namespace {

// The host's frame counts are capped where the unit's are: a larger block is rendered in pieces.
constexpr uint32_t kMaxUnitFrames = 65536;

}  // namespace

// Members are initialised in the order the class declares them, which the chain needs: the unit
// opens from the bundle, and the map reads the unit's parameters.
Plugin::Plugin(const clap_host_t* host, const std::string& componentPath)
    : host_(host), bundle_(velmora::client::Bundle::open(componentPath)), unit_(bundle_), map_(unit_.parameters()) {
    velmora::wrapper::pinLibraryOf(reinterpret_cast<const void*>(bundle_.factory()));
    presets_ = velmora::wrapper::readFactoryPresets(bundle_);
    // With ten unit parameters, bypass takes slot 10 and program slot 11, so values_ holds 12
    // entries.
    bypassSlot_ = map_.parameters().size();
    programSlot_ = bypassSlot_ + 1;
    values_ = std::make_unique<std::atomic<double>[]>(programSlot_ + 1);
    // Gives a starting value to the slots the refresh below does not fill: the meters, the program
    // and any parameter whose read fails.
    for (size_t i = 0; i <= programSlot_; ++i) values_[i].store(0);
    refreshValuesFromUnit();
    // The unit keeps this as the callback's context, another reason why the object must not move.
    unit_.setRenderCallback(&Plugin::pull, this);
    calls_ = velmora::client::RenderCalls(unit_.unit());
    time_.mFlags = kAudioTimeStampSampleTimeValid;
    plugin_ = pluginTable(this);
}

// Defined here, where Editor is a complete type, as unique_ptr needs. The editor is declared after
// the unit and so is destroyed before it.
Plugin::~Plugin() = default;

// The host's extensions are fetched here, not in the constructor, because CLAP forbids asking for
// them before init.
bool Plugin::init() {
    threadCheck_ = hostExtension<clap_host_thread_check_t>(CLAP_EXT_THREAD_CHECK);
    hostParams_ = hostExtension<clap_host_params_t>(CLAP_EXT_PARAMS);
    return true;
}

bool Plugin::activate(double sampleRate, uint32_t maxFrames) {
    if (active_ || !onMainThreadNow()) return false;
    // Written as a negated comparison so that NaN is refused too.
    if (!(sampleRate > 0) || !std::isfinite(sampleRate) || maxFrames == 0) return false;
    maxFrames_ = std::min(maxFrames, kMaxUnitFrames);
    try {
        // Format and maximum block size come before initialize, since an Audio Unit sizes its
        // resources from them there.
        unit_.setStreamFormats(sampleRate, channels_);
        unit_.setMaximumFrames(maxFrames_);
        unit_.initialize();
    } catch (const std::exception&) {
        return false;
    }
    // Set only after the unit accepts, so a failed activation leaves the rate that tail and
    // latency are computed from.
    sampleRate_ = sampleRate;
    time_.mSampleTime = 0;
    active_ = true;
    return true;
}

void Plugin::deactivate() {
    if (!active_) return;
    AudioUnitUninitialize(unit_.unit());
    active_ = false;
}

bool Plugin::selectConfig(clap_id id) {
    // The channel count reaches the unit only in activate, so a change while active would make the
    // ports disagree with its format.
    if (active_ || (id != kStereoConfig && id != kMonoConfig)) return false;
    channels_ = id == kMonoConfig ? 1 : 2;
    return true;
}

// Rounds up, so that a fraction of a frame is not cut off. Before the first activation the rate is
// the default 44100.
uint32_t Plugin::tailFrames() const { return static_cast<uint32_t>(std::ceil(velmora::kRingOutSeconds * sampleRate_)); }

uint32_t Plugin::latencyFrames() const {
    Float64 seconds = 0;
    if (velmora::client::getProperty(unit_.unit(), kAudioUnitProperty_Latency, kAudioUnitScope_Global, 0, seconds) !=
        noErr)
        return 0;
    // The unit reports seconds and the host wants frames: 0.001 s at 44100 Hz is 44.1, reported as
    // 44. A failed read counts as no latency.
    return static_cast<uint32_t>(std::lround(seconds * sampleRate_));
}

bool Plugin::setRenderMode(clap_plugin_render_mode mode) {
    if (mode != CLAP_RENDER_REALTIME && mode != CLAP_RENDER_OFFLINE) return false;
    // The unit renders the same either way; it is told, as an Audio Unit host tells it.
    velmora::client::setProperty<UInt32>(unit_.unit(), kAudioUnitProperty_OfflineRender, kAudioUnitScope_Global, 0,
                                         mode == CLAP_RENDER_OFFLINE ? 1 : 0);
    return true;
}

void Plugin::refreshValuesFromUnit() {
    for (size_t i = 0; i < map_.parameters().size(); ++i) {
        const velmora::wrapper::PluginParameter& p = map_.parameters()[i];
        // Meters are skipped because value reads them live.
        if (p.meter) continue;
        float v = 0;
        // A failed read keeps the value already stored.
        if (AudioUnitGetParameter(unit_.unit(), p.id, kAudioUnitScope_Global, 0, &v) == noErr) values_[i].store(v);
    }
    // Bypass is kept in bypassed_, not in the unit, so its slot is copied from there; the program
    // slot is left as it is.
    values_[bypassSlot_].store(bypassed_.load() ? 1.0 : 0.0);
}

}  // namespace velmora::clap
