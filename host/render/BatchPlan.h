#pragma once

#include <optional>
#include <string>
#include <vector>

namespace velmora::host {

// One render: an input file (or the built-in demo) into an output file.
struct RenderJob {
    std::string input;  // empty for the demo
    std::string output;
    long long expectedFrames = 0;  // the input's length as its header gives it; 0 when unknown
};

// The outputs of a batch written into `outDir`: each keeps its input's name, with the extension of
// `container` when one is given. Throws std::runtime_error, naming every case, before anything is
// opened or created: when an output's format or `sampleKind` cannot be written (OutputFormat.h),
// when two outputs would land on one file (by name, or through a symbolic link already in the
// folder) or an output would replace any of the inputs.
std::vector<RenderJob> planBatch(const std::vector<std::string>& inputs, const std::string& outDir,
                                 const std::optional<std::string>& container,
                                 const std::optional<std::string>& sampleKind);

// Where a write to `path` really lands: its folder with every link resolved, and the file a
// symbolic link at its final name leads to. For a folder not made yet, the path as it will be.
std::string landingPath(const std::string& path);

// The frame count an input's header gives, or 0 when it cannot be read (its render reports why).
long long expectedFrames(const std::string& input);

}  // namespace velmora::host
