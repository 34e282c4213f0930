/*
 * Checks how an executable's path becomes a settings file name and how the folder for it is
 * picked. settingsProgramName reduces the path to a plain name, and settingsPathFor puts that name
 * under the first config folder it can use. The last test checks that the shared Settings object
 * ends up at such a path for this process.
 */
#include <gtest/gtest.h>

#include "tests/ui/settings/TempFolder.h"
#include "ui/settings/Settings.h"
#include "ui/settings/SettingsPath.h"

#include <cstdlib>

namespace {

using zam::test::TempFolder;
using zam::ui::settingsPathFor;
using zam::ui::settingsProgramName;

TEST(SettingsPath, ProgramNameIsASafeFileName) {
    // Replacement works on bytes: ü and ß take two each in UTF-8, hence four underscores. Leading
    // dots are dropped, a name with nothing left becomes "host", and long names are cut to 100
    // characters.
    const std::pair<std::string, std::string> cases[] = {
        {"/usr/bin/ardour8", "ardour8"},
        {"/opt/Bitwig Studio/bitwig-studio", "bitwig-studio"},
        {"/opt/My Host (x86)", "My_Host__x86_"},
        {"/usr/local/bin/reaper (deleted)", "reaper"},
        {"/tmp/.hidden.host", "hidden.host"},
        {"/tmp/..", "host"},
        {"", "host"},
        {"/bin/Grüße", "Gr____e"},
        {"relative/name", "name"},
        {"/x/" + std::string(300, 'n'), std::string(100, 'n')},
    };
    for (const auto& [executable, name] : cases) EXPECT_EQ(settingsProgramName(executable), name) << executable;
}

TEST(SettingsPath, FirstUsableConfigFolderWins) {
    TempFolder root;
    // A plain file where a folder is expected cannot hold the settings, which makes that candidate
    // unusable.
    zam::test::writeFile(root / "file", "");
    const std::string xdg = root / "xdg", home = root / "home", file = root / "file";
    struct Case {
        const char* name;
        const char* xdg;
        const char* home;
        std::string expected;
    };
    // The xdg and home folders do not exist at the start, so a missing folder must not count as
    // unusable. An empty result means that no candidate worked.
    const Case cases[] = {
        {"XDG_CONFIG_HOME, created", xdg.c_str(), home.c_str(), xdg + "/zambro/host-x.json"},
        {"relative XDG_CONFIG_HOME is ignored", "rel/config", home.c_str(), home + "/.config/zambro/host-x.json"},
        {"empty XDG_CONFIG_HOME", "", home.c_str(), home + "/.config/zambro/host-x.json"},
        {"no XDG_CONFIG_HOME", nullptr, home.c_str(), home + "/.config/zambro/host-x.json"},
        {"XDG_CONFIG_HOME is a file", file.c_str(), home.c_str(), home + "/.config/zambro/host-x.json"},
        {"neither usable", file.c_str(), file.c_str(), ""},
        {"neither set", nullptr, nullptr, ""},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(settingsPathFor(c.xdg, c.home, "/usr/bin/host-x"), c.expected) << c.name;
    }
}

TEST(SettingsPath, SharedSettingsLiveInTheConfigFolderUnderTheProgramName) {
    const std::string& config = zam::test::sharedConfigHome();
    // The file name comes from the running test program, so renaming that program changes this
    // expectation.
    EXPECT_EQ(zam::ui::Settings::shared().path(), config + "/zambro/ui_settings_tests.json");
}

}  // namespace
