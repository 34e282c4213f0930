#pragma once

#include <atomic>
#include <memory>
#include <string>
#include <vector>

#include "client/Bundle.h"
#include "client/HostUnit.h"
#include "vst3/abi/Controller.h"
#include "vst3/abi/Processing.h"
#include "wrapper/FactoryPresets.h"
#include "wrapper/ParameterMap.h"

namespace velmora_vst3 {

// The VST3 effect: component, audio processor and edit controller in one object (a host finds no
// separate controller class), driving one unit of the Audio Unit bundle through its selectors.
// Host calls come from its UI thread and its audio thread at once: the controller's values are
// atomics, and the unit takes parameters and state from any thread.
class Effect final : public vst3::IComponent,
                     public vst3::IAudioProcessor,
                     public vst3::IEditController,
                     public vst3::IUnitInfo,
                     public vst3::IProcessContextRequirements {
  public:
    // Throws std::runtime_error when the bundle or its unit cannot be opened.
    explicit Effect(const std::string& componentPath);

    // FUnknown
    vst3::tresult queryInterface(const vst3::TUID iid, void** obj) override;
    vst3::uint32 addRef() override;
    vst3::uint32 release() override;

    // IPluginBase
    vst3::tresult initialize(vst3::FUnknown* context) override;
    vst3::tresult terminate() override;

    // IComponent
    vst3::tresult getControllerClassId(vst3::TUID classId) override;
    vst3::tresult setIoMode(vst3::IoMode mode) override;
    vst3::int32 getBusCount(vst3::MediaType type, vst3::BusDirection dir) override;
    vst3::tresult getBusInfo(vst3::MediaType type, vst3::BusDirection dir, vst3::int32 index,
                             vst3::BusInfo& bus) override;
    vst3::tresult getRoutingInfo(vst3::RoutingInfo& inInfo, vst3::RoutingInfo& outInfo) override;
    vst3::tresult activateBus(vst3::MediaType type, vst3::BusDirection dir, vst3::int32 index,
                              vst3::TBool state) override;
    vst3::tresult setActive(vst3::TBool state) override;
    // Also IEditController's: one state for both.
    vst3::tresult setState(vst3::IBStream* state) override;
    vst3::tresult getState(vst3::IBStream* state) override;

    // IAudioProcessor
    vst3::tresult setBusArrangements(vst3::SpeakerArrangement* inputs, vst3::int32 numIns,
                                     vst3::SpeakerArrangement* outputs, vst3::int32 numOuts) override;
    vst3::tresult getBusArrangement(vst3::BusDirection dir, vst3::int32 index, vst3::SpeakerArrangement& arr) override;
    vst3::tresult canProcessSampleSize(vst3::int32 symbolicSampleSize) override;
    vst3::uint32 getLatencySamples() override;
    vst3::tresult setupProcessing(vst3::ProcessSetup& setup) override;
    vst3::tresult setProcessing(vst3::TBool state) override;
    vst3::tresult process(vst3::ProcessData& data) override;
    vst3::uint32 getTailSamples() override;

    // IProcessContextRequirements: the effect needs nothing of the host's transport.
    vst3::uint32 getProcessContextRequirements() override { return 0; }

    // IEditController
    vst3::tresult setComponentState(vst3::IBStream* state) override;
    vst3::int32 getParameterCount() override;
    vst3::tresult getParameterInfo(vst3::int32 paramIndex, vst3::ParameterInfo& info) override;
    vst3::tresult getParamStringByValue(vst3::ParamID id, vst3::ParamValue valueNormalized,
                                        vst3::String128 string) override;
    vst3::tresult getParamValueByString(vst3::ParamID id, vst3::TChar* string,
                                        vst3::ParamValue& valueNormalized) override;
    vst3::ParamValue normalizedParamToPlain(vst3::ParamID id, vst3::ParamValue valueNormalized) override;
    vst3::ParamValue plainParamToNormalized(vst3::ParamID id, vst3::ParamValue plainValue) override;
    vst3::ParamValue getParamNormalized(vst3::ParamID id) override;
    vst3::tresult setParamNormalized(vst3::ParamID id, vst3::ParamValue value) override;
    vst3::tresult setComponentHandler(vst3::IComponentHandler* handler) override;
    vst3::IPlugView* createView(vst3::FIDString name) override;

    // IUnitInfo: the root unit with the factory presets as its program list.
    vst3::int32 getUnitCount() override { return 1; }
    vst3::tresult getUnitInfo(vst3::int32 unitIndex, vst3::UnitInfo& info) override;
    vst3::int32 getProgramListCount() override { return 1; }
    vst3::tresult getProgramListInfo(vst3::int32 listIndex, vst3::ProgramListInfo& info) override;
    vst3::tresult getProgramName(vst3::ProgramListID listId, vst3::int32 programIndex, vst3::String128 name) override;
    vst3::tresult getProgramInfo(vst3::ProgramListID, vst3::int32, const vst3::char8*, vst3::String128) override {
        return vst3::kResultFalse;
    }
    vst3::tresult hasProgramPitchNames(vst3::ProgramListID, vst3::int32) override { return vst3::kResultFalse; }
    vst3::tresult getProgramPitchName(vst3::ProgramListID, vst3::int32, vst3::int16, vst3::String128) override {
        return vst3::kResultFalse;
    }
    vst3::UnitID getSelectedUnit() override { return vst3::kRootUnitId; }
    vst3::tresult selectUnit(vst3::UnitID id) override {
        return id == vst3::kRootUnitId ? vst3::kResultOk : vst3::kInvalidArgument;
    }
    vst3::tresult getUnitByBus(vst3::MediaType, vst3::BusDirection, vst3::int32, vst3::int32, vst3::UnitID&) override {
        return vst3::kResultFalse;
    }
    vst3::tresult setUnitProgramData(vst3::int32, vst3::int32, vst3::IBStream*) override {
        return vst3::kNotImplemented;
    }

    // For the editor, on the UI thread: the unit it shows, the parameters it edits, and its
    // edits, which the host learns as the controller's (performEdit, begin and end of a gesture).
    AudioUnit unit() const { return unit_.unit(); }
    std::vector<AudioUnitParameterID> editableParameters() const;
    void editorEdited(AudioUnitParameterID id, float plain);
    void editorGesture(AudioUnitParameterID id, bool begin);

  private:
    ~Effect();

    // What a parameter ID stands for.
    struct Target {
        enum class Kind { None, Unit, Meter, Bypass, Program } kind = Kind::None;
        const wrapper::PluginParameter* parameter = nullptr;  // Unit and Meter
        size_t slot = 0;                                      // index into values_
    };
    Target target(vst3::ParamID id) const;
    int programCount() const { return static_cast<int>(presets_.size()); }

    // Real-time: a value from the host's parameter changes, in effect from now on.
    void applyAtRenderTime(vst3::ParamID id, vst3::ParamValue normalized);
    void renderSegment(vst3::int32 from, vst3::int32 to);
    // METER, and the values a program change set, to the host's output parameter changes.
    void publishOutputs(vst3::ProcessData& data);
    static OSStatus pull(void* refCon, AudioUnitRenderActionFlags*, const AudioTimeStamp*, UInt32, UInt32 frames,
                         AudioBufferList* io);

    void choosePreset(int index);
    void refreshValuesFromUnit();
    vst3::tresult restoreState(vst3::IBStream* stream);

    std::atomic<vst3::uint32> refs_{1};
    client::Bundle bundle_;
    client::HostUnit unit_;
    wrapper::ParameterMap map_;
    std::vector<wrapper::FactoryPreset> presets_;
    std::vector<AudioUnitParameterID> unitIds_;  // the unit's parameter order, as in presets_
    // The controller's normalised value per parameter: the unit's, then bypass, then program.
    std::unique_ptr<std::atomic<double>[]> values_;
    size_t bypassSlot_ = 0, programSlot_ = 0;
    std::atomic<bool> bypassed_{false};
    std::atomic<vst3::IComponentHandler*> handler_{nullptr};

    bool initialized_ = false;
    bool active_ = false;
    unsigned channels_ = 2;
    vst3::ProcessSetup setup_{vst3::kRealtime, vst3::kSample32, 1024, 44100.0};
    AudioUnitParameterID meterId_ = 0;
    bool hasMeter_ = false;
    bool programApplied_ = false;  // render thread only

    // The block being rendered: the host's buffers and where the segment starts in them.
    float* const* in_ = nullptr;
    float* const* out_ = nullptr;
    vst3::int32 inChannels_ = 0;
    vst3::int32 offset_ = 0;
    AudioTimeStamp time_{};
    struct {
        UInt32 count;
        AudioBuffer buffers[2];
    } list_{};
};

}  // namespace velmora_vst3
