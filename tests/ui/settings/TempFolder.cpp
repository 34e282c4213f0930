/*
 * Gives tests scratch folders under /tmp, whole-file reads and writes, and a sorted listing by
 * name prefix. The read and write helpers report no failure: a file that can't be opened reads as
 * an empty string.
 */
#include "tests/ui/settings/TempFolder.h"

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>

namespace zam::test {

TempFolder::TempFolder() {
    std::string pattern = "/tmp/zam-ui-test-XXXXXX";
    // mkdtemp replaces the X characters in place, so pattern holds the real folder name only after
    // this call.
    if (!mkdtemp(pattern.data())) throw std::runtime_error("mkdtemp");
    path_ = pattern;
}

TempFolder::~TempFolder() {
    // With an error_code a failed removal is reported here instead of thrown, which in a
    // destructor would end the process.
    std::error_code ignored;
    std::filesystem::remove_all(path_, ignored);
}

std::string readFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

void writeFile(const std::string& path, const std::string& contents) {
    std::ofstream(path, std::ios::binary | std::ios::trunc) << contents;
}

std::vector<std::string> namesStartingWith(const std::string& folder, const std::string& prefix) {
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(folder)) {
        const std::string name = entry.path().filename().string();
        if (name.starts_with(prefix)) names.push_back(name);
    }
    std::sort(names.begin(), names.end());
    return names;
}

const std::string& sharedConfigHome() {
    // Statics are initialised once and in this order, so the folder exists before the variable
    // names it.
    static const TempFolder folder;
    static const bool pointed = setenv("XDG_CONFIG_HOME", folder.path().c_str(), 1) == 0;
    (void)pointed;
    return folder.path();
}

}  // namespace zam::test
