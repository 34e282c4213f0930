/*
 * Streams a cairo surface as PNG data into an AtomicFile and commits it only after encoding has
 * succeeded.
 */
#include "host/commands/PngFile.h"

#include <stdexcept>

#include "platform/AtomicFile.h"

namespace velmora::host {

namespace {

cairo_status_t writeToFile(void* closure, const unsigned char* data, unsigned int length) {
    auto* file = static_cast<zam::platform::AtomicFile*>(closure);
    return file->write(data, length) ? CAIRO_STATUS_SUCCESS : CAIRO_STATUS_WRITE_ERROR;
}

}  // namespace

void writePngAtomically(cairo_surface_t* surface, const std::string& path) {
    zam::platform::AtomicFile file(path);
    if (!file.ok()) throw std::runtime_error(file.error());
    const cairo_status_t status = cairo_surface_write_to_png_stream(surface, writeToFile, &file);
    // Cairo's status is reported only while the file itself is still ok; otherwise commit()
    // decides and file.error() supplies the message.
    if (status != CAIRO_STATUS_SUCCESS && file.ok())
        throw std::runtime_error(path + ": cannot be written (" + cairo_status_to_string(status) + ")");
    if (!file.commit()) throw std::runtime_error(file.error());
}

}  // namespace velmora::host
