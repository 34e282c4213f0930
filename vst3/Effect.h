#pragma once

#include <atomic>
#include <memory>
#include <string>
#include <vector>

#include "client/Bundle.h"
#include "client/HostUnit.h"
#include "client/RenderCalls.h"
#include "vst3/abi/Controller.h"
#include "vst3/abi/Processing.h"
#include "wrapper/FactoryPresets.h"
#include "wrapper/ParameterMap.h"

namespace velmora::vst3 {

// The VST3 effect: component, audio processor and edit controller in one object (a host finds no
// separate controller class), driving one unit of the Audio Unit bundle through its selectors.
// Host calls come from its UI thread and its audio thread at once: the controller's values are
// atomics, and the unit takes parameters and state from any thread.
class Effect final : public vst3_abi::IComponent,
                     public vst3_abi::IAudioProcessor,
                     public vst3_abi::IEditController,
                     public vst3_abi::IUnitInfo,
                     public vst3_abi::IProcessContextRequirements {
  public:
    // Throws std::runtime_error when the bundle or its unit cannot be opened.
    explicit Effect(const std::string& componentPath);

    // FUnknown
    vst3_abi::tresult queryInterface(const vst3_abi::TUID iid, void** obj) override;
    vst3_abi::uint32 addRef() override;
    vst3_abi::uint32 release() override;

    // IPluginBase
    vst3_abi::tresult initialize(vst3_abi::FUnknown* context) override;
    vst3_abi::tresult terminate() override;

    // IComponent
    vst3_abi::tresult getControllerClassId(vst3_abi::TUID classId) override;
    vst3_abi::tresult setIoMode(vst3_abi::IoMode mode) override;
    vst3_abi::int32 getBusCount(vst3_abi::MediaType type, vst3_abi::BusDirection dir) override;
    vst3_abi::tresult getBusInfo(vst3_abi::MediaType type, vst3_abi::BusDirection dir, vst3_abi::int32 index,
                                 vst3_abi::BusInfo& bus) override;
    vst3_abi::tresult getRoutingInfo(vst3_abi::RoutingInfo& inInfo, vst3_abi::RoutingInfo& outInfo) override;
    vst3_abi::tresult activateBus(vst3_abi::MediaType type, vst3_abi::BusDirection dir, vst3_abi::int32 index,
                                  vst3_abi::TBool state) override;
    vst3_abi::tresult setActive(vst3_abi::TBool state) override;
    // Also IEditController's: one state for both.
    vst3_abi::tresult setState(vst3_abi::IBStream* state) override;
    vst3_abi::tresult getState(vst3_abi::IBStream* state) override;

    // IAudioProcessor
    vst3_abi::tresult setBusArrangements(vst3_abi::SpeakerArrangement* inputs, vst3_abi::int32 numIns,
                                         vst3_abi::SpeakerArrangement* outputs, vst3_abi::int32 numOuts) override;
    vst3_abi::tresult getBusArrangement(vst3_abi::BusDirection dir, vst3_abi::int32 index,
                                        vst3_abi::SpeakerArrangement& arr) override;
    vst3_abi::tresult canProcessSampleSize(vst3_abi::int32 symbolicSampleSize) override;
    vst3_abi::uint32 getLatencySamples() override;
    vst3_abi::tresult setupProcessing(vst3_abi::ProcessSetup& setup) override;
    vst3_abi::tresult setProcessing(vst3_abi::TBool state) override;
    vst3_abi::tresult process(vst3_abi::ProcessData& data) override;
    vst3_abi::uint32 getTailSamples() override;

    // IProcessContextRequirements: the effect needs nothing of the host's transport.
    vst3_abi::uint32 getProcessContextRequirements() override { return 0; }

    // IEditController
    vst3_abi::tresult setComponentState(vst3_abi::IBStream* state) override;
    vst3_abi::int32 getParameterCount() override;
    vst3_abi::tresult getParameterInfo(vst3_abi::int32 paramIndex, vst3_abi::ParameterInfo& info) override;
    vst3_abi::tresult getParamStringByValue(vst3_abi::ParamID id, vst3_abi::ParamValue valueNormalized,
                                            vst3_abi::String128 string) override;
    vst3_abi::tresult getParamValueByString(vst3_abi::ParamID id, vst3_abi::TChar* string,
                                            vst3_abi::ParamValue& valueNormalized) override;
    vst3_abi::ParamValue normalizedParamToPlain(vst3_abi::ParamID id, vst3_abi::ParamValue valueNormalized) override;
    vst3_abi::ParamValue plainParamToNormalized(vst3_abi::ParamID id, vst3_abi::ParamValue plainValue) override;
    vst3_abi::ParamValue getParamNormalized(vst3_abi::ParamID id) override;
    vst3_abi::tresult setParamNormalized(vst3_abi::ParamID id, vst3_abi::ParamValue value) override;
    vst3_abi::tresult setComponentHandler(vst3_abi::IComponentHandler* handler) override;
    vst3_abi::IPlugView* createView(vst3_abi::FIDString name) override;

    // IUnitInfo: the root unit with the factory presets as its program list.
    vst3_abi::int32 getUnitCount() override { return 1; }
    vst3_abi::tresult getUnitInfo(vst3_abi::int32 unitIndex, vst3_abi::UnitInfo& info) override;
    vst3_abi::int32 getProgramListCount() override { return 1; }
    vst3_abi::tresult getProgramListInfo(vst3_abi::int32 listIndex, vst3_abi::ProgramListInfo& info) override;
    vst3_abi::tresult getProgramName(vst3_abi::ProgramListID listId, vst3_abi::int32 programIndex,
                                     vst3_abi::String128 name) override;
    vst3_abi::tresult getProgramInfo(vst3_abi::ProgramListID, vst3_abi::int32, const vst3_abi::char8*,
                                     vst3_abi::String128) override {
        return vst3_abi::kResultFalse;
    }
    vst3_abi::tresult hasProgramPitchNames(vst3_abi::ProgramListID, vst3_abi::int32) override {
        return vst3_abi::kResultFalse;
    }
    vst3_abi::tresult getProgramPitchName(vst3_abi::ProgramListID, vst3_abi::int32, vst3_abi::int16,
                                          vst3_abi::String128) override {
        return vst3_abi::kResultFalse;
    }
    vst3_abi::UnitID getSelectedUnit() override { return vst3_abi::kRootUnitId; }
    vst3_abi::tresult selectUnit(vst3_abi::UnitID id) override {
        return id == vst3_abi::kRootUnitId ? vst3_abi::kResultOk : vst3_abi::kInvalidArgument;
    }
    vst3_abi::tresult getUnitByBus(vst3_abi::MediaType, vst3_abi::BusDirection, vst3_abi::int32, vst3_abi::int32,
                                   vst3_abi::UnitID&) override {
        return vst3_abi::kResultFalse;
    }
    vst3_abi::tresult setUnitProgramData(vst3_abi::int32, vst3_abi::int32, vst3_abi::IBStream*) override {
        return vst3_abi::kNotImplemented;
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
        const velmora::wrapper::PluginParameter* parameter = nullptr;  // Unit and Meter
        size_t slot = 0;                                               // index into values_
    };
    Target target(vst3_abi::ParamID id) const;
    int programCount() const { return static_cast<int>(presets_.size()); }

    // Real-time: a value from the host's parameter changes, in effect from now on.
    void applyAtRenderTime(vst3_abi::ParamID id, vst3_abi::ParamValue normalized);
    void renderSegment(vst3_abi::int32 from, vst3_abi::int32 to);
    // METER, and the values a program change set, to the host's output parameter changes.
    void publishOutputs(vst3_abi::ProcessData& data);
    static OSStatus pull(void* refCon, AudioUnitRenderActionFlags*, const AudioTimeStamp*, UInt32, UInt32 frames,
                         AudioBufferList* io);

    void choosePreset(int index);
    void refreshValuesFromUnit();
    vst3_abi::tresult restoreState(vst3_abi::IBStream* stream);

    std::atomic<vst3_abi::uint32> refs_{1};
    velmora::client::Bundle bundle_;
    velmora::client::HostUnit unit_;
    velmora::client::RenderCalls calls_;  // the unit's render and meter read
    velmora::wrapper::ParameterMap map_;
    std::vector<velmora::wrapper::FactoryPreset> presets_;
    std::vector<AudioUnitParameterID> unitIds_;  // the unit's parameter order, as in presets_
    // The controller's normalised value per parameter: the unit's, then bypass, then program.
    std::unique_ptr<std::atomic<double>[]> values_;
    size_t bypassSlot_ = 0, programSlot_ = 0;
    std::atomic<bool> bypassed_{false};
    std::atomic<vst3_abi::IComponentHandler*> handler_{nullptr};

    bool initialized_ = false;
    bool active_ = false;
    unsigned channels_ = 2;
    vst3_abi::ProcessSetup setup_{vst3_abi::kRealtime, vst3_abi::kSample32, 1024, 44100.0};
    const velmora::wrapper::PluginParameter* meter_ = nullptr;  // in map_; null: the unit has none
    bool programApplied_ = false;                               // render thread only

    // The block being rendered: the host's buffers and where the segment starts in them.
    float* const* in_ = nullptr;
    float* const* out_ = nullptr;
    vst3_abi::int32 inChannels_ = 0;
    vst3_abi::int32 offset_ = 0;
    AudioTimeStamp time_{};
    struct {
        UInt32 count;
        AudioBuffer buffers[2];
    } list_{};
};

}  // namespace velmora::vst3
