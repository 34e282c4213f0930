/*
 * Plays the reference side of a render comparison: audio goes to a float WAV file, the command
 * line program processes it and the result is read back. viaVelmoraProcess() drives the round trip
 * through writeFloatWav() and readWav(), turning a case's preset and settings into command line
 * options.
 */
#include "tests/support/ProcessReference.h"

#include <gtest/gtest.h>
#include <sndfile.hh>

#include <string>

#include "tests/support/Process.h"

namespace test_support {

const std::vector<RenderCase> kRenderCases = {
    {"defaults", nullptr, {}},
    {"a preset with values changed",
     "Mid Crush",
     {{"COMP", "7"}, {"CARTRIDGE", "STRESSOR"}, {"HIGH FREQ", "9 kHz"}, {"LEVEL", "-3.5 dB"}, {"WET", "9"}}},
};

void writeFloatWav(const std::filesystem::path& path, const Planar& audio, int rate) {
    std::vector<float> interleaved;
    // Frame by frame, so channels {1, 2} and {3, 4} become 1, 3, 2, 4. The first channel's length
    // counts for all of them.
    for (size_t i = 0; i < audio[0].size(); ++i)
        for (const auto& channel : audio) interleaved.push_back(channel[i]);
    // Float samples avoid integer rounding. The file is closed when f goes out of scope, before
    // the caller starts the program.
    SndfileHandle f(path.string(), SFM_WRITE, SF_FORMAT_WAV | SF_FORMAT_FLOAT, static_cast<int>(audio.size()), rate);
    f.writef(interleaved.data(), static_cast<sf_count_t>(audio[0].size()));
}

Planar readWav(const std::filesystem::path& path) {
    SndfileHandle f(path.string());
    std::vector<float> v(static_cast<size_t>(f.frames() * f.channels()));
    f.readf(v.data(), f.frames());
    Planar p(static_cast<size_t>(f.channels()), std::vector<float>(static_cast<size_t>(f.frames())));
    for (size_t i = 0; i < p[0].size(); ++i)
        for (size_t c = 0; c < p.size(); ++c) p[c][i] = v[i * p.size() + c];
    return p;
}

Planar viaVelmoraProcess(const RenderCase& c, const Planar& input, int block) {
    TempDir dir;
    writeFloatWav(dir / "in.wav", input);
    std::vector<std::string> argv{VELMORA_EXECUTABLE, "process", dir / "in.wav", dir / "out.wav",      "--quiet",
                                  "--bits",           "float",   "--block",      std::to_string(block)};
    if (c.preset) argv.insert(argv.end(), {"--preset", c.preset});
    for (const Setting& s : c.settings) {
        std::string value = s.value;
        // "-3.5 dB" is sent as "-3.5", while "9 kHz" keeps its unit.
        if (value.ends_with(" dB")) value.resize(value.size() - 3);  // the command takes the number
        argv.insert(argv.end(), {"--set", std::string(s.name) + "=" + value});
    }
    const RunResult r = run(argv);
    EXPECT_EQ(r.exitCode, 0) << r.err;
    return readWav(dir / "out.wav");
}

}  // namespace test_support
