/*
 * Checks how the audio file source behaves at the end of a FLAC file, once cut in half and once
 * whole. Each source is read to its end while standard error is captured, so frame counts and
 * messages are compared together.
 */
#include <gtest/gtest.h>
#include <sndfile.h>

#include <string>
#include <vector>

#include "host/render/AudioFileSource.h"
#include "tests/host/AudioFixtures.h"
#include "tests/support/Process.h"

namespace host_tests {
namespace {

using test_support::readBytes;
using test_support::TempDir;
using test_support::writeBytes;

// Reads to the end of the source's first pass; returns the frames read.
long long readToTheEnd(velmora::host::AudioFileSource& source) {
    // Room for 512 frames of two samples each; read counts in frames.
    std::vector<float> block(512 * 2);
    long long total = 0;
    for (unsigned got; (got = source.read(block.data(), 512)) > 0;) total += got;
    return total;
}

// The editor's player loops what there is of a file cut short, and says once what is missing.
TEST(AudioFileSource, AFileCutShortPlaysWhatIsThereAndIsNamedOnce) {
    TempDir dir;
    writeAudio(dir / "whole.flac", noise(1, 48000, 96000, SF_FORMAT_FLAC | SF_FORMAT_PCM_16));
    const std::string bytes = readBytes(dir / "whole.flac");
    writeBytes(dir / "cut.flac", bytes.substr(0, bytes.size() / 2));

    velmora::host::AudioFileSource source(dir / "cut.flac");
    // One capture spans both passes, so a message repeated after the rewind would show up below.
    testing::internal::CaptureStderr();
    const long long first = readToTheEnd(source);
    source.rewind();
    const long long second = readToTheEnd(source);
    const std::string said = testing::internal::GetCapturedStderr();

    EXPECT_GT(first, 0);
    EXPECT_LT(first, 96000);
    EXPECT_EQ(second, first);
    const std::string expected =
        "velmora: " + (dir / "cut.flac").string() + ": truncated: " + std::to_string(first) + " of 96000 frames read";
    EXPECT_EQ(said.find(expected), 0u) << said;
    // The search starts at 1 to skip the prefix of the expected message at 0; any later match is a
    // second message.
    EXPECT_EQ(said.find("velmora:", 1), std::string::npos) << "said once: " << said;

    velmora::host::AudioFileSource whole(dir / "whole.flac");
    testing::internal::CaptureStderr();
    EXPECT_EQ(readToTheEnd(whole), 96000);
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
}

}  // namespace
}  // namespace host_tests
