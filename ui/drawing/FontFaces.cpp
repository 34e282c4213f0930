#include "ui/drawing/FontFaces.h"

#include <fontconfig/fontconfig.h>
#include <pango/pangocairo.h>

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <map>
#include <memory>
#include <vector>

namespace zam::ui {

namespace {

using PatternPtr = std::unique_ptr<FcPattern, decltype(&FcPatternDestroy)>;

struct StyleWeight {
    const char* suffix;
    int weight;
};
constexpr StyleWeight kStyleWeights[] = {
    {"Thin", PANGO_WEIGHT_THIN},
    {"ExtraLight", PANGO_WEIGHT_ULTRALIGHT},
    {"UltraLight", PANGO_WEIGHT_ULTRALIGHT},
    {"Light", PANGO_WEIGHT_LIGHT},
    {"Book", PANGO_WEIGHT_BOOK},
    {"Regular", PANGO_WEIGHT_NORMAL},
    {"Roman", PANGO_WEIGHT_NORMAL},
    {"Medium", PANGO_WEIGHT_MEDIUM},
    {"DemiBold", PANGO_WEIGHT_SEMIBOLD},
    {"SemiBold", PANGO_WEIGHT_SEMIBOLD},
    {"Bold", PANGO_WEIGHT_BOLD},
    {"ExtraBold", PANGO_WEIGHT_ULTRABOLD},
    {"UltraBold", PANGO_WEIGHT_ULTRABOLD},
    {"Heavy", PANGO_WEIGHT_HEAVY},
    {"Black", PANGO_WEIGHT_HEAVY},
};

std::string familyPart(const std::string& faceName) { return faceName.substr(0, faceName.find('-')); }

PatternPtr substituted(const std::string& family) {
    PatternPtr p(FcPatternCreate(), FcPatternDestroy);
    FcPatternAddString(p.get(), FC_FAMILY, reinterpret_cast<const FcChar8*>(family.c_str()));
    FcConfigSubstitute(nullptr, p.get(), FcMatchPattern);
    FcDefaultSubstitute(p.get());
    return p;
}

std::vector<std::string> families(const FcPattern* p) {
    std::vector<std::string> out;
    FcChar8* s = nullptr;
    for (int i = 0; FcPatternGetString(p, FC_FAMILY, i, &s) == FcResultMatch; ++i)
        out.emplace_back(reinterpret_cast<const char*>(s));
    return out;
}

// Family names compare as fontconfig compares them: without case and blanks.
std::string folded(const std::string& name) {
    std::string out;
    for (unsigned char ch : name)
        if (ch != ' ') out += static_cast<char>(std::tolower(ch));
    return out;
}

bool sameFamily(const std::string& a, const std::string& b) { return folded(a) == folded(b); }

// The families fontconfig puts in front of the generic tail that any unknown name gets (for
// whichever generic family the configuration files the request under): the requested family
// and whatever the configuration aliases it to.
std::vector<std::string> realCandidates(const FcPattern* request) {
    std::vector<std::string> wanted = families(request);
    size_t longest = 0;
    for (const char* generic : {"sans-serif", "serif", "monospace"}) {
        PatternPtr probe(FcPatternCreate(), FcPatternDestroy);
        FcPatternAddString(probe.get(), FC_FAMILY, reinterpret_cast<const FcChar8*>("zam-no-such-face"));
        FcPatternAddString(probe.get(), FC_FAMILY, reinterpret_cast<const FcChar8*>(generic));
        FcConfigSubstitute(nullptr, probe.get(), FcMatchPattern);
        FcDefaultSubstitute(probe.get());
        std::vector<std::string> tail = families(probe.get());
        size_t common = 0;
        while (common < wanted.size() && common + 1 < tail.size() &&
               sameFamily(wanted[wanted.size() - 1 - common], tail[tail.size() - 1 - common]))
            ++common;
        longest = std::max(longest, common);
    }
    wanted.resize(wanted.size() - longest);
    return wanted;
}

// The family of the best font for `family`, all its names when `names` is given.
std::optional<std::string> matchedFamily(const FcPattern* request, std::vector<std::string>* names = nullptr) {
    FcResult result;
    PatternPtr match(FcFontMatch(nullptr, const_cast<FcPattern*>(request), &result), FcPatternDestroy);
    if (!match) return std::nullopt;
    std::vector<std::string> all = families(match.get());
    if (all.empty()) return std::nullopt;
    if (names) *names = all;
    return all.front();
}

std::optional<std::string> servingFamily(const std::string& family) {
    PatternPtr request = substituted(family);
    std::vector<std::string> names;
    std::optional<std::string> got = matchedFamily(request.get(), &names);
    if (!got) return std::nullopt;
    // The family itself or a configured alias counts; a generic fallback does not.
    for (const std::string& candidate : realCandidates(request.get()))
        for (const std::string& name : names)
            if (sameFamily(candidate, name)) return got;
    return std::nullopt;
}

// The whole face name first (an installed face or an alias written for it), then its family.
std::optional<std::string> lookUp(const std::string& faceName) {
    if (faceName.empty()) return std::nullopt;
    if (std::optional<std::string> family = servingFamily(faceName)) return family;
    std::string family = familyPart(faceName);
    if (family.empty() || family == faceName) return std::nullopt;
    return servingFamily(family);
}

std::map<std::string, std::optional<std::string>>& resolved() {
    static std::map<std::string, std::optional<std::string>> cache;
    return cache;
}

}  // namespace

std::optional<std::string> installedFamily(const std::string& faceName) {
    auto& cache = resolved();
    auto it = cache.find(faceName);
    if (it == cache.end()) it = cache.emplace(faceName, lookUp(faceName)).first;
    return it->second;
}

std::string systemFamily() {
    static const std::string family = matchedFamily(substituted("sans-serif").get()).value_or("Sans");
    return family;
}

int faceWeight(const std::string& faceName, int otherwise) {
    auto dash = faceName.find('-');
    if (dash == std::string::npos) return otherwise;
    std::string style = faceName.substr(dash + 1);
    for (const StyleWeight& s : kStyleWeights)
        if (FcStrCmpIgnoreCase(reinterpret_cast<const FcChar8*>(s.suffix),
                               reinterpret_cast<const FcChar8*>(style.c_str())) == 0)
            return s.weight;
    return otherwise;
}

namespace {

bool isFontFile(const std::filesystem::path& path) {
    std::string ext = path.extension().string();
    std::transform(ext.begin(), ext.end(), ext.begin(), [](unsigned char c) { return std::tolower(c); });
    return ext == ".otf" || ext == ".ttf";
}

}  // namespace

void addFontFolder(const std::string& folder) {
    namespace fs = std::filesystem;
    std::error_code error;
    bool added = false;
    for (fs::directory_iterator it(folder, error), end; !error && it != end; it.increment(error))
        if (isFontFile(it->path()) &&
            FcConfigAppFontAddFile(nullptr, reinterpret_cast<const FcChar8*>(it->path().c_str())))
            added = true;
    // The free fonts that stand in for the faces the panel names come with aliases for them.
    fs::path aliases = fs::path(folder) / "fonts.conf";
    if (fs::is_regular_file(aliases, error) &&
        FcConfigParseAndLoad(FcConfigGetCurrent(), reinterpret_cast<const FcChar8*>(aliases.c_str()), FcFalse))
        added = true;
    if (!added) return;
    resolved().clear();
    // Pango keeps a font list per font map; a fresh one sees the process's new fonts.
    pango_cairo_font_map_set_default(nullptr);
}

}  // namespace zam::ui
