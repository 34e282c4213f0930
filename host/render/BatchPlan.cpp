/*
 * Plans a batch by checking every output before a job list is returned, and collects the problems
 * so that one exception names them together. Outputs are compared by landing path, since they may
 * not exist yet, while inputs are recognised by device and inode, which see through links and
 * different spellings. A single problem rejects the whole batch.
 */
#include "host/render/BatchPlan.h"

#include <sys/stat.h>

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <map>
#include <set>
#include <stdexcept>
#include <utility>

#include "host/render/AudioFiles.h"
#include "host/render/OutputFormat.h"
#include "platform/AtomicFile.h"

namespace velmora::host {

namespace fs = std::filesystem;

namespace {

std::string outputName(const std::string& input, const std::optional<std::string>& container) {
    fs::path name = fs::path(input).filename();
    if (container) {
        std::string extension = *container;
        // The cast to unsigned char matters because tolower is undefined for negative values. With
        // "WAV" as container, "take.1.flac" becomes "take.1.wav": only the last extension is
        // replaced.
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

// The folder with its links resolved as far as it exists, and the name in it.
std::string resolvedFolderAndName(const fs::path& path) {
    std::error_code ec;
    // A bare "out.wav" has no parent path, so the current folder stands in for it.
    const fs::path folder = path.has_parent_path() ? path.parent_path() : fs::path(".");
    const fs::path resolved = fs::weakly_canonical(fs::absolute(folder, ec), ec);
    return ((ec ? folder.lexically_normal() : resolved) / path.filename()).string();
}

}  // namespace

// Folders are resolved again after the link is followed, since its target may lie in a folder
// reached through further links. The comparison of two outputs relies on both ending in the same
// form.
std::string landingPath(const std::string& path) {
    // A link's target is itself relative to the link's folder, which is resolved first.
    const zam::platform::LinkTarget target = zam::platform::followLinks(resolvedFolderAndName(path));
    // A chain that cannot be followed is reported by the write; here it stands for itself.
    return resolvedFolderAndName(target.error.empty() ? target.path : path);
}

std::vector<RenderJob> planBatch(const std::vector<std::string>& inputs, const std::string& outDir,
                                 const std::optional<std::string>& container,
                                 const std::optional<std::string>& sampleKind) {
    std::vector<RenderJob> jobs;
    std::map<std::string, std::pair<std::string, std::string>> inputAndOutputByLanding;
    std::map<std::pair<dev_t, ino_t>, std::string> inputByIdentity;
    // All inputs are recorded before any output is checked, so the first job cannot be planned
    // over the last input. For a file given twice, the first spelling is kept for the messages.
    for (const std::string& input : inputs)
        if (const auto id = fileIdentity(input)) inputByIdentity.emplace(*id, input);

    std::string problems;
    std::set<std::string> formatProblems;  // one --format or --bits mistake is named once
    for (const std::string& input : inputs) {
        // A path with a trailing slash, such as "takes/", has an empty file name.
        if (fs::path(input).filename().empty()) {
            problems += "\n  " + input + " names a folder, not a file";
            continue;
        }
        const std::string output = (fs::path(outDir) / outputName(input, container)).string();
        try {
            // Called for its exception alone; the choice it returns is not used here.
            chooseOutput(output, container, sampleKind);
        } catch (const std::runtime_error& e) {
            if (formatProblems.insert(e.what()).second) problems += "\n  " + std::string(e.what());
            continue;
        }
        const std::string landing = landingPath(output);
        // emplace keeps an existing entry, so on a clash earlier is the first job. Inputs
        // a/kick.wav and b/kick.wav clash this way, both landing on kick.wav in the output folder.
        const auto [earlier, added] = inputAndOutputByLanding.emplace(landing, std::make_pair(input, output));
        if (!added) {
            problems += "\n  " + earlier->second.first + " and " + input + " would both be written to " + landing;
            // resolvedFolderAndName leaves a link at the final name alone while landingPath
            // follows it, so a difference shows that this output is a link.
            for (const std::string& linked : {earlier->second.second, output})
                if (landingPath(linked) != resolvedFolderAndName(linked)) problems += " (" + linked + " links there)";
            continue;
        }
        // An output that does not exist yet has no identity and cannot be one of the inputs.
        const auto id = fileIdentity(output);
        if (const auto replaced = id ? inputByIdentity.find(*id) : inputByIdentity.end();
            replaced != inputByIdentity.end()) {
            problems += "\n  " + output + " would overwrite the input " + replaced->second;
            continue;
        }
        // The length stays at 0, meaning unknown, because planning opens no audio file;
        // expectedFrames() can supply it.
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

}  // namespace velmora::host
