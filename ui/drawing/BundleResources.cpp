#include "ui/drawing/BundleResources.h"

#include <dlfcn.h>
#include <cairo.h>

#include <filesystem>

#include "ui/drawing/FontFaces.h"

namespace zam::ui {

namespace fs = std::filesystem;

namespace {
std::optional<std::string>& chosenFolder() {
    static std::optional<std::string> folder;
    return folder;
}
}  // namespace

void useResourceFolder(const std::string& folder) { chosenFolder() = folder; }

std::optional<std::string> resourceFolder() {
    if (chosenFolder()) return chosenFolder();
    // Any address inside this code names the file that holds it: Contents/MacOS/<name>.so.
    Dl_info info{};
    if (dladdr(reinterpret_cast<void*>(&resourceFolder), &info) == 0 || !info.dli_fname || !*info.dli_fname)
        return std::nullopt;
    std::error_code error;
    fs::path file = fs::absolute(info.dli_fname, error);
    // For a main program the loader reports argv[0], which may be a bare name found on PATH.
    if (error || !fs::exists(file, error)) file = fs::read_symlink("/proc/self/exe", error);
    if (error || file.empty()) return std::nullopt;
    return (file.parent_path().parent_path() / "Resources").string();
}

void registerBundleFonts() {
    // Set before any work, so a failed attempt is not repeated.
    static bool attempted = false;
    if (attempted) return;
    attempted = true;
    if (std::optional<std::string> folder = resourceFolder()) addFontFolder(*folder);
}

Image bundleImage(const std::string& name) {
    std::optional<std::string> folder = resourceFolder();
    if (!folder) return {};
    cairo_surface_t* surface = cairo_image_surface_create_from_png((fs::path(*folder) / name).c_str());
    if (cairo_surface_status(surface) != CAIRO_STATUS_SUCCESS) {
        cairo_surface_destroy(surface);
        return {};
    }
    // One point per pixel, whatever resolution the file declares.
    return Image(surface, cairo_image_surface_get_width(surface), cairo_image_surface_get_height(surface));
}

}  // namespace zam::ui
