#pragma once

#include <cairo.h>

#include <string>

namespace velmora::host {

// Writes the surface as a PNG that replaces `path` whole or not at all; throws
// std::runtime_error naming the path.
void writePngAtomically(cairo_surface_t* surface, const std::string& path);

}  // namespace velmora::host
