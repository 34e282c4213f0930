/*
 * Finds the path of the settings file for this process, one JSON file per host executable, and
 * creates its folder on the way. The default path is built from the environment, the password
 * database and the /proc link, which are passed on as plain arguments. The config folders are then
 * tried in order, where an empty result means unusable and moves the search to the next one.
 */
#include "ui/settings/SettingsPath.h"

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

namespace zam::ui {

namespace {

constexpr std::size_t kMaxNameLength = 100;

bool isDirectory(const std::string& path) {
    struct stat st {};
    return stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

// mkdir -p with private permissions for what it creates.
bool makeDirectories(const std::string& path) {
    if (path.empty()) return false;
    if (isDirectory(path)) return true;
    const auto slash = path.find_last_of('/');
    // Parents come first: the recursion climbs to the nearest existing folder, and mkdir then runs
    // on the way back down.
    if (slash != std::string::npos && slash > 0 && !makeDirectories(path.substr(0, slash))) return false;
    // EEXIST is accepted because another process may create the folder after the check above; a
    // plain file of that name still fails.
    return mkdir(path.c_str(), 0700) == 0 || (errno == EEXIST && isDirectory(path));
}

std::string usableFolder(const std::string& config) {
    // A relative folder would depend on the host's working directory.
    if (config.empty() || config.front() != '/') return {};
    const std::string folder = config + "/zambro";
    if (!makeDirectories(folder) || access(folder.c_str(), W_OK | X_OK) != 0) return {};
    return folder;
}

}  // namespace

std::string settingsProgramName(std::string_view executablePath) {
    constexpr std::string_view kDeleted = " (deleted)";
    // Linux adds this mark once the running binary is removed or replaced. "/opt/My Host
    // (deleted)" gives "My_Host", the same file as before the removal.
    if (executablePath.ends_with(kDeleted)) executablePath.remove_suffix(kDeleted.size());
    if (const auto slash = executablePath.find_last_of('/'); slash != std::string_view::npos)
        executablePath.remove_prefix(slash + 1);

    std::string name;
    for (const char c : executablePath) {
        const bool safe = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '.' ||
                          c == '_' || c == '-';
        name += safe ? c : '_';
    }
    // A leading dot would hide the file, and "." or ".." would name a folder.
    while (!name.empty() && name.front() == '.') name.erase(0, 1);
    if (name.size() > kMaxNameLength) name.resize(kMaxNameLength);
    return name.empty() ? "host" : name;
}

std::string settingsPathFor(const char* xdgConfigHome, const char* home, std::string_view executablePath) {
    std::string folder = usableFolder(xdgConfigHome ? xdgConfigHome : "");
    if (folder.empty() && home && *home) folder = usableFolder(std::string(home) + "/.config");
    if (folder.empty()) return {};
    return folder + "/" + settingsProgramName(executablePath) + ".json";
}

std::string defaultSettingsPath() {
    char exe[PATH_MAX];
    // readlink adds no terminator and returns -1 on failure, so the view takes its length from n;
    // an empty one ends up as "host".
    const ssize_t n = readlink("/proc/self/exe", exe, sizeof exe - 1);
    const std::string_view executable(exe, n > 0 ? static_cast<std::size_t>(n) : 0);
    const char* home = std::getenv("HOME");
    // HOME unset: the password database still knows the user's home.
    if (!home || !*home)
        if (const passwd* pw = getpwuid(getuid())) home = pw->pw_dir;
    return settingsPathFor(std::getenv("XDG_CONFIG_HOME"), home, executable);
}

}  // namespace zam::ui
