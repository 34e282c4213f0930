// Velmora.clap loaded and driven as a CLAP host does (our test host).
#include <stdexcept>

#include "bench/percall/Driver.h"
#include "tests/clap/Host.h"

namespace percall {

namespace {

// Starts a stereo instance, sends the settings with one block in the constructor, and then reuses
// a single clap_process_t for the calls that follow. beforeCall() writes the frame count and
// steady time into it, and call() hands it over without looking at its own argument, so each
// call() needs a beforeCall() with the same frames first.
class ClapDriver final : public Driver {
  public:
    explicit ClapDriver(uint32_t block) : buffers_(block) {
        if (!instance_.start(2, kRate, block)) throw std::runtime_error("the CLAP plug-in did not start");
        for (int c = 0; c < 2; ++c) {
            in_[c] = buffers_.in[c].data();
            out_[c] = buffers_.out[c].data();
        }
        // The settings go with a first block, as a host sends them.
        clap_tests::InputEvents settings;
        for (const char* name : {"COMP", "WET"}) {
            const clap_id id = instance_.parameterId(name);
            settings.value(0, id, instance_.valueOf(id, "7"));
        }
        instance_.process({in_[0], in_[1]}, {out_[0], out_[1]}, block, &settings);
        // The settings block has already moved time on: at a block of 512 the next call starts at
        // 512, the one after at 1024.
        steady_ = block;

        // Two channels of 32-bit samples, with no 64-bit pointers. process_ keeps the addresses of
        // these members, so the driver must stay where it was built.
        inputs_ = {in_, nullptr, 2, 0, 0};
        outputs_ = {out_, nullptr, 2, 0, 0};
        process_.audio_inputs = &inputs_;
        process_.audio_outputs = &outputs_;
        process_.audio_inputs_count = process_.audio_outputs_count = 1;
        process_.in_events = none_.list();
        process_.out_events = &discard_;
    }
    float* input(int c) override { return in_[c]; }
    const float* output(int c) const override { return out_[c]; }
    void beforeCall(uint32_t frames) override {
        process_.steady_time = steady_;
        process_.frames_count = frames;
        steady_ += frames;
    }
    void call(uint32_t) override { instance_.plugin()->process(instance_.plugin(), &process_); }

  private:
    clap_tests::Instance instance_;
    StereoBlock buffers_;
    float* in_[2] = {};
    float* out_[2] = {};
    clap_audio_buffer_t inputs_{}, outputs_{};
    const clap_tests::InputEvents none_;
    // What the plug-in sends back is dropped, as nothing here reads it.
    const clap_output_events_t discard_{nullptr,
                                        [](const clap_output_events_t*, const clap_event_header_t*) { return true; }};
    clap_process_t process_{};
    int64_t steady_ = 0;
};

}  // namespace

std::unique_ptr<Driver> openClap(uint32_t block) { return std::make_unique<ClapDriver>(block); }

}  // namespace percall
