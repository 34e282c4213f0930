// What a host learns of the parameters, buses and programs, and the results of bad calls.
#include <gtest/gtest.h>

#include "tests/vst3/Fixture.h"
#include "vst3/Text.h"

namespace vst3test {
namespace {

using namespace vst3_abi;

// What the controller should publish for one parameter. A stepped one has steps + 1 texts, from
// the lowest value up; a continuous one has 0 steps and no texts.
struct Expected {
    const char* name;
    const char* units;
    int32 steps;
    std::vector<const char*> valueNames;  // the text of each step
};

const Expected kExpected[] = {
    {"POWER", "", 1, {"Off", "On"}},
    {"MODE", "", 1, {"HIGH", "MID"}},
    {"DRY", "", 0, {}},
    {"CARTRIDGE", "", 1, {"TYPE A", "STRESSOR"}},
    {"LEVEL", "dB", 0, {}},
    {"LOW FREQ", "", 3, {"60 Hz", "80 Hz", "100 Hz", "120 Hz"}},
    {"MID FREQ", "", 3, {"2 kHz", "3 kHz", "4 kHz", "5 kHz"}},
    {"HIGH FREQ", "", 3, {"7 kHz", "9 kHz", "11 kHz", "13 kHz"}},
    {"LEVEL IN", "dB", 0, {}},
};

// Searches by ID, because the controller's calls take an index here and IDs elsewhere. A missing
// ID records a failure and gives a zeroed info, so the test goes on.
ParameterInfo infoOf(IEditController* ctl, ParamID id) {
    for (int32 i = 0; i < ctl->getParameterCount(); ++i) {
        ParameterInfo info{};
        ctl->getParameterInfo(i, info);
        if (info.id == id) return info;
    }
    ADD_FAILURE() << "no parameter " << id;
    return {};
}

std::string textOf(IEditController* ctl, ParamID id, ParamValue v) {
    String128 s{};
    EXPECT_EQ(ctl->getParamStringByValue(id, v, s), kResultOk);
    return velmora::vst3::utf8Of(s);
}

class Vst3Parameters : public ::testing::Test {
  protected:
    // Must stay above ctl, which is initialised from it. Each test gets a new effect from the one
    // shared module, so values set in one test don't carry over through the effect.
    HostedEffect effect{builtModule()};
    IEditController* ctl = effect.controller();
};

TEST_F(Vst3Parameters, PublishNamesUnitsStepsAndValueNamesThatRoundTrip) {
    EXPECT_EQ(ctl->getParameterCount(), 14);  // 12 of the unit, bypass, program
    for (const Expected& e : kExpected) {
        SCOPED_TRACE(e.name);
        const ParamID id = parameterId(ctl, e.name);
        const ParameterInfo info = infoOf(ctl, id);
        EXPECT_EQ(velmora::vst3::utf8Of(info.units), e.units);
        EXPECT_EQ(info.stepCount, e.steps);
        EXPECT_TRUE(info.flags & ParameterInfo::kCanAutomate);
        for (int32 k = 0; k < static_cast<int32>(e.valueNames.size()); ++k) {
            // Steps are spread evenly over 0 to 1: with 3 steps, "80 Hz" is k = 1 and so 1/3.
            const double normalized = static_cast<double>(k) / e.steps;
            const double plain = ctl->normalizedParamToPlain(id, normalized);
            // Compared exactly and not with a tolerance, so a round trip through the plain value
            // must give back the very same double.
            EXPECT_EQ(ctl->plainParamToNormalized(id, plain), normalized) << k;
            EXPECT_EQ(textOf(ctl, id, normalized), e.valueNames[static_cast<size_t>(k)]);
            // Parsing the text has to undo the formatting checked just above, again to the exact
            // double.
            EXPECT_EQ(valueOf(ctl, id, e.valueNames[static_cast<size_t>(k)]), normalized);
        }
    }
    // The text carries no unit; "dB" is published apart from it, in info.units.
    EXPECT_EQ(textOf(ctl, parameterId(ctl, "LEVEL"), 0.25), "-7.5");
    const ParameterInfo meter = infoOf(ctl, parameterId(ctl, "METER"));
    // The whole flag word is compared, so the meter may not be automatable as well; the bypass
    // check below masks one bit and allows others.
    EXPECT_EQ(meter.flags, ParameterInfo::kIsReadOnly);
    EXPECT_EQ(infoOf(ctl, velmora::vst3::kBypassId).flags & ParameterInfo::kIsBypass, ParameterInfo::kIsBypass);
    // A known but read-only parameter gives kResultFalse, while an unknown ID gives
    // kInvalidArgument.
    EXPECT_EQ(ctl->setParamNormalized(parameterId(ctl, "METER"), 0.5), kResultFalse);
}

TEST_F(Vst3Parameters, FactoryPresetsAreTheProgramList) {
    void* obj = nullptr;
    // The query adds a reference, given back by the release at the end of the test.
    ASSERT_EQ(effect.component()->queryInterface(IUnitInfo::iid.bytes, &obj), kResultOk);
    auto* units = static_cast<IUnitInfo*>(obj);
    ProgramListInfo list{};
    ASSERT_EQ(units->getProgramListInfo(0, list), kResultOk);
    EXPECT_EQ(list.programCount, 11);
    const ParameterInfo program = infoOf(ctl, velmora::vst3::kProgramId);
    EXPECT_TRUE(program.flags & ParameterInfo::kIsProgramChange);
    // Eleven programs make ten steps, which is why program i sits at i / 10.0 in the loop: the
    // first at 0, the last at 1.
    EXPECT_EQ(program.stepCount, 10);
    for (int32 i = 0; i < list.programCount; ++i) {
        String128 name{};
        ASSERT_EQ(units->getProgramName(list.id, i, name), kResultOk);
        EXPECT_EQ(textOf(ctl, velmora::vst3::kProgramId, i / 10.0), velmora::vst3::utf8Of(name));
    }
    // Valid indexes run from 0 to 10, so 11 is the first one past the end.
    String128 name{};
    EXPECT_EQ(units->getProgramName(list.id, 11, name), kInvalidArgument);
    // Choosing one through the controller sets the unit's values, as the host then reads them.
    ASSERT_EQ(ctl->setParamNormalized(velmora::vst3::kProgramId, valueOf(ctl, velmora::vst3::kProgramId, "Mid Crush")),
              kResultOk);
    EXPECT_EQ(textOf(ctl, parameterId(ctl, "MODE"), ctl->getParamNormalized(parameterId(ctl, "MODE"))), "MID");
    units->release();
}

// Sends the same program twice. The second process call must report MODE even though the program
// was already chosen in the render before it, so the report can't depend on the value having
// changed.
TEST_F(Vst3Parameters, AProgramChangeInProcessReportsTheValuesItSet) {
    ASSERT_TRUE(effect.start(2, 48000, 64));
    ParamChanges changes, out;
    changes.add(velmora::vst3::kProgramId, 10, valueOf(ctl, velmora::vst3::kProgramId, "Mid Crush"));
    // 64.0 / 48000 seconds is one block of 64 frames, so the change at offset 10 falls inside it.
    // render passes no output changes, so what this block reports is dropped.
    render(effect, demoInput(2, 64.0 / 48000), 64, &changes);
    const Planar input = demoInput(2, 64.0 / 48000);
    std::vector<float*> in{const_cast<float*>(input[0].data()), const_cast<float*>(input[1].data())};
    Planar output(2, std::vector<float>(64));
    std::vector<float*> o{output[0].data(), output[1].data()};
    ParamChanges again;
    again.add(velmora::vst3::kProgramId, 0, valueOf(ctl, velmora::vst3::kProgramId, "Mid Crush"));
    ASSERT_EQ(effect.process(in, o, 64, &again, &out), kResultOk);
    const ParamQueue* mode = out.find(parameterId(ctl, "MODE"));
    // Fatal, because the lines below dereference the queue; the size check likewise guards
    // points()[0].
    ASSERT_NE(mode, nullptr);
    // One program change gives a single point for the parameter, not one per frame.
    ASSERT_EQ(mode->points().size(), 1u);
    EXPECT_EQ(textOf(ctl, parameterId(ctl, "MODE"), mode->points()[0].second), "MID");
    // The meter's value reaches the host through the same output changes.
    EXPECT_NE(out.find(parameterId(ctl, "METER")), nullptr);
}

// Input and output must have the same layout, so mono to stereo is refused along with the
// unsupported layouts. This runs before start, since an active effect refuses any new arrangement.
TEST_F(Vst3Parameters, BusArrangementsMonoAndStereoOnly) {
    struct Arrangement {
        SpeakerArrangement in, out;
        tresult result;
    };
    const Arrangement kTable[] = {
        {speaker::kMono, speaker::kMono, kResultTrue},
        {speaker::kStereo, speaker::kStereo, kResultTrue},
        {speaker::kMono, speaker::kStereo, kResultFalse},
        {speaker::kStereo, speaker::kMono, kResultFalse},
        {0x3F, 0x3F, kResultFalse},  // 5.1
        {0, 0, kResultFalse},
    };
    for (Arrangement a : kTable) {
        EXPECT_EQ(effect.processor()->setBusArrangements(&a.in, 1, &a.out, 1), a.result) << a.in << " " << a.out;
        SpeakerArrangement now = 0;
        // The query must succeed after a refusal too, but the arrangement it gives is compared
        // only when the request was accepted.
        EXPECT_EQ(effect.processor()->getBusArrangement(kOutput, 0, now), kResultOk);
        if (a.result == kResultTrue) {
            EXPECT_EQ(now, a.out);
        }
    }
    EXPECT_EQ(effect.processor()->canProcessSampleSize(kSample32), kResultTrue);
    EXPECT_EQ(effect.processor()->canProcessSampleSize(kSample64), kResultFalse);
    ASSERT_TRUE(effect.start(2, 48000, 512));
    EXPECT_EQ(effect.processor()->getLatencySamples(), 0u);
}

// Fixes which code answers which mistake: text conversions give kResultFalse for an unknown ID,
// whereas setting one, a null output or an index out of range gives kInvalidArgument.
TEST_F(Vst3Parameters, BadCallsGetTheirResultCodes) {
    const ParamID unknown = 4242;
    String128 s{};
    ParamValue v = 0;
    ParameterInfo info{};
    EXPECT_EQ(ctl->getParamStringByValue(unknown, 0.5, s), kResultFalse);
    EXPECT_EQ(ctl->getParamValueByString(unknown, s, v), kResultFalse);
    EXPECT_EQ(ctl->getParamStringByValue(0, 0.5, nullptr), kInvalidArgument);
    EXPECT_EQ(ctl->setParamNormalized(unknown, 0.5), kInvalidArgument);
    // This call returns the value itself and has no result code, so an unknown ID reads as 0.
    EXPECT_EQ(ctl->getParamNormalized(unknown), 0.0);
    EXPECT_EQ(ctl->getParameterInfo(-1, info), kInvalidArgument);
    // There are 14 parameters, so 14 is one past the last index.
    EXPECT_EQ(ctl->getParameterInfo(14, info), kInvalidArgument);
    EXPECT_EQ(effect.component()->queryInterface(IPluginBase::iid.bytes, nullptr), kInvalidArgument);
    BusInfo bus{};
    // Index 1 is refused because there is a single audio input bus; the next line shows that there
    // is no event input at all.
    EXPECT_EQ(effect.component()->getBusInfo(kAudio, kInput, 1, bus), kInvalidArgument);
    EXPECT_EQ(effect.component()->getBusInfo(kEvent, kInput, 0, bus), kInvalidArgument);
    // Unknown IDs in a process call are passed over.
    ASSERT_TRUE(effect.start(1, 48000, 64));
    ParamChanges changes;
    changes.add(unknown, 3, 0.5);
    const Planar input = demoInput(1, 0.01);
    // render throws if any process call fails, so this covers every block: 480 frames in blocks of
    // 64 make seven full ones and one of 32.
    EXPECT_NO_THROW(render(effect, input, 64, &changes));
    // Once active, the set-up stays.
    SpeakerArrangement stereo = speaker::kStereo;
    // Stereo is an arrangement the effect accepts when inactive, so the refusal comes from its
    // being active and not from the layout.
    EXPECT_EQ(effect.processor()->setBusArrangements(&stereo, 1, &stereo, 1), kResultFalse);
    ProcessSetup setup{kRealtime, kSample32, 128, 44100};
    EXPECT_EQ(effect.processor()->setupProcessing(setup), kResultFalse);
}

}  // namespace
}  // namespace vst3test
