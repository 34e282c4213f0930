// Text from outside read as the editor reads it: as a downloaded manifest (parsed, then stored
// into a settings file) and as a settings file itself. Whatever the bytes, reading never
// throws and takes linear time, a stored result reads back whole, and a file that is not a
// JSON object is kept aside, never lost.
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <string_view>

#include "tests/fuzz/Check.h"
#include "ui/settings/JsonText.h"
#include "ui/settings/Settings.h"
#include "ui/settings/SettingsFile.h"
#include "ui/update/Manifest.h"

using namespace fuzz;
namespace fs = std::filesystem;
namespace update = zam::ui::update;

namespace {

const fs::path& folder() {
    static const fs::path made = [] {
        char name[] = "/tmp/velmora-fuzz-settings-XXXXXX";
        require(mkdtemp(name) != nullptr, "a scratch folder is made");
        return fs::path(name);
    }();
    return made;
}

void writeText(const fs::path& path, std::string_view text) {
    std::ofstream(path, std::ios::binary | std::ios::trunc)
        .write(text.data(), static_cast<std::streamsize>(text.size()));
}

}  // namespace

// Input: the first byte picks the use (even: a manifest, odd: a settings file), the rest is the text.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size == 0) return 0;
    const std::string_view text(reinterpret_cast<const char*>(data) + 1, size - 1);
    for (const auto& entry : fs::directory_iterator(folder())) fs::remove_all(entry.path());
    const fs::path file = folder() / "host.json";

    if (data[0] % 2 == 0) {
        const std::optional<update::Manifest> manifest = update::parseManifest(text);
        if (!manifest) return 0;
        zam::ui::Settings settings(file.string());
        update::storeManifest(settings, *manifest, 1.0e9);
        zam::ui::Settings reader(file.string());
        require(reader.getString(update::kLatestKey) == manifest->version, "the stored version reads back");
        require(reader.getDouble(update::kCheckedAtKey) == 1.0e9, "the time of the check reads back");
        if (const std::optional<std::string> url = reader.getString(update::kUrlKey))
            require(url->rfind("http://", 0) == 0 || url->rfind("https://", 0) == 0, "only a web address is stored");
        return 0;
    }

    writeText(file, text);
    const zam::ui::SettingsSnapshot read = zam::ui::readSettingsFile(file.string());
    const bool object = [&] {
        const std::optional<nlohmann::json> parsed = zam::ui::parseJson(text);
        return parsed && parsed->is_object();
    }();
    using State = zam::ui::SettingsSnapshot::State;
    require(read.state == State::Valid || read.state == State::Corrupt, "a regular file reads as valid or corrupt");
    require(read.state == State::Valid ? (text.empty() || object) : !object, "valid means a JSON object");

    // A write keeps a damaged file aside under another name, byte for byte.
    zam::ui::Settings settings(file.string());
    settings.setBool("ZAMBRO.fuzz", true);
    require(zam::ui::Settings(file.string()).getBool("ZAMBRO.fuzz"), "a written value reads back");
    if (read.state == State::Corrupt) {
        bool kept = false;
        for (const auto& entry : fs::directory_iterator(folder())) {
            if (entry.path().filename().string().rfind("host.json.corrupt-", 0) != 0) continue;
            std::ifstream in(entry.path(), std::ios::binary);
            const std::string saved((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
            kept = kept || saved == text;
        }
        require(kept, "a damaged file is kept aside whole");
    }
    return 0;
}
