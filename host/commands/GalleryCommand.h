#pragma once

#include <optional>
#include <string>

namespace velmora::host {

// Renders every editor primitive onto one sheet at twice its point size and writes it as a PNG,
// atomically, with the bundle's fonts when the bundle is found. Returns the exit status.
int runGallery(const std::string& outputPath, const std::optional<std::string>& bundlePath);

}  // namespace velmora::host
