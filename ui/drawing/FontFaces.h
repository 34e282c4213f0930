#pragma once

#include <optional>
#include <string>

namespace zam::ui {

// The installed family that serves a face name such as "Futura-Bold" or "AvenirNext-DemiBold":
// the family itself or one that fontconfig is configured to alias it to, never a generic
// fallback. Nothing when the face is not available.
std::optional<std::string> installedFamily(const std::string& faceName);
// The family fontconfig picks for the system's sans-serif font.
std::string systemFamily();
// The weight a face name's style suffix asks for (Pango units), or `otherwise` when it names none.
int faceWeight(const std::string& faceName, int otherwise);
// Makes the .otf and .ttf files of a folder available to this process only, with the
// aliases of the fonts.conf beside them, if any. Errors are ignored.
void addFontFolder(const std::string& folder);

}  // namespace zam::ui
