/*
 * Pairs each input with an output path in one folder, and refuses the whole batch if any pair
 * clashes. planBatch gathers the problems it finds and throws them as one message before any
 * rendering. Outputs are compared with each other by path text, but with the inputs by device and
 * inode, so a link cannot hide an overwrite. expectedFrames gives an input's length, or 0 when it
 * cannot be read.
 */
#include "host/BatchPlan.h"

#include <sys/stat.h>

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <map>
#include <set>
#include <stdexcept>
#include <utility>

#include "host/AudioFiles.h"

namespace host {

namespace fs = std::filesystem;

namespace {

// The container's name doubles as the extension: "take.wav" with "FLAC" becomes "take.flac".
// Without a container the name is kept.
std::string outputName(const std::string& input, const std::optional<std::string>& container) {
    fs::path name = fs::path(input).filename();
    if (container) {
        std::string extension = *container;
        std::transform(extension.begin(), extension.end(), extension.begin(),
                       [](unsigned char c) { return std::tolower(c); });
        name.replace_extension(extension);
    }
    return name.string();
}

// The file a path names once links are followed, when it exists.
std::optional<std::pair<dev_t, ino_t>> fileIdentity(const std::string& path) {
    struct stat st {};
    if (::stat(path.c_str(), &st) != 0) return std::nullopt;
    return std::make_pair(st.st_dev, st.st_ino);
}

}  // namespace

std::vector<RenderJob> planBatch(const std::vector<std::string>& inputs, const std::string& outDir,
                                 const std::optional<std::string>& container) {
    std::vector<RenderJob> jobs;
    std::map<std::string, std::string> inputByOutput;
    std::map<std::pair<dev_t, ino_t>, std::string> inputByIdentity;
    // Filled before any output is looked at, since an output may fall on an input that comes later
    // in the list.
    for (const std::string& input : inputs)
        if (const auto id = fileIdentity(input)) inputByIdentity.emplace(*id, input);

    std::string problems;
    for (const std::string& input : inputs) {
        // A path ending in a slash, such as "takes/", has an empty file name.
        if (fs::path(input).filename().empty()) {
            problems += "\n  " + input + " names a folder, not a file";
            continue;
        }
        const std::string output = (fs::path(outDir) / outputName(input, container)).string();
        // emplace keeps the first entry, so the message can name both inputs: a/x.wav and b/x.wav
        // would both go to x.wav in the output folder.
        const auto [earlier, added] = inputByOutput.emplace(output, input);
        if (!added) {
            problems += "\n  " + earlier->second + " and " + input + " would both be written to " + output;
            continue;
        }
        // An output that does not exist yet has no identity and so replaces nothing.
        const auto id = fileIdentity(output);
        if (const auto replaced = id ? inputByIdentity.find(*id) : inputByIdentity.end();
            replaced != inputByIdentity.end()) {
            problems += "\n  " + output + " would overwrite the input " + replaced->second;
            continue;
        }
        jobs.push_back(RenderJob{input, output, 0});
    }
    if (!problems.empty())
        throw std::runtime_error("nothing was written; choose another --out-dir or --format:" + problems);
    return jobs;
}

long long expectedFrames(const std::string& input) {
    try {
        return AudioReader(input).frames();
    } catch (const std::exception&) {
        return 0;
    }
}

}  // namespace host
