#pragma once

#include <optional>
#include <string>

#include "ui/drawing/Image.h"

namespace zam::ui {

// The bundle's Contents/Resources folder, found from the file that holds this code.
std::optional<std::string> resourceFolder();
// Programs that link the editor outside the bundle (the command-line snapshot, tests) name the
// bundle's resource folder here before the first panel is built; it then wins over the lookup.
void useResourceFolder(const std::string& folder);
// Registers the bundle's .otf/.ttf files for this process, once.
void registerBundleFonts();
// A PNG from the resource folder, sized 1 point per pixel; empty when missing or unreadable.
Image bundleImage(const std::string& name);

}  // namespace zam::ui
