/*
 * Holds each file URL as a path that was normalised at creation plus a directory flag, and answers
 * queries from those two alone. New paths pass through create() and normalise(); deleting the last
 * component skips both, because cutting a normalised path at a slash leaves it normalised. The
 * accessors depend on that form: the path starts with a slash, and what follows its last slash is
 * the last component.
 */
#include "platform/CFURL.h"

#include <cerrno>
#include <cstring>
#include <functional>
#include <string>
#include <string_view>
#include <unistd.h>
#include <vector>

#include "platform/CFObject.h"
#include "platform/CFString.h"

namespace cf = zam::platform::cf;

// An absolute, normalised POSIX path: no empty, "." or ".." components and no trailing slash
// except for the root itself.
struct ZamCFURL : cf::Object {
    ZamCFURL(std::string path, bool directory) : Object(cf::kURLType), path(std::move(path)), directory(directory) {}

    // The cast is unchecked, so the other object must already be known to be a URL.
    bool equals(const Object& other) const override {
        const auto& o = static_cast<const ZamCFURL&>(other);
        return path == o.path && directory == o.directory;
    }
    // The directory flag is left out: equal URLs still hash alike, and URLs that differ only in
    // the flag merely collide.
    CFHashCode hash() const override { return std::hash<std::string>{}(path); }

    std::string path;
    bool directory;
};

namespace {

const ZamCFURL* url(CFURLRef ref) { return cf::as<ZamCFURL>(ref, cf::kURLType); }

std::string currentDirectory() {
    std::vector<char> buffer(256);
    while (!getcwd(buffer.data(), buffer.size())) {
        // ERANGE means the buffer was too small, so it doubles from 256 and tries again; any other
        // failure falls back to the root.
        if (errno != ERANGE) return "/";
        buffer.resize(buffer.size() * 2);
    }
    return buffer.data();
}

// Relative paths are taken from the current directory, as a file URL's base would be; "."
// and ".." are resolved by name, not through the file system.
std::string normalise(std::string_view raw) {
    // Reading the first character needs a non-empty path, which create() ensures.
    std::string full = raw.front() == '/' ? std::string(raw) : currentDirectory() + "/" + std::string(raw);
    // These views point into full, which must stay unchanged until the output is built.
    std::vector<std::string_view> parts;
    std::string_view rest = full;
    while (!rest.empty()) {
        const std::size_t slash = rest.find('/');
        const std::string_view part = rest.substr(0, slash);
        rest = slash == std::string_view::npos ? std::string_view() : rest.substr(slash + 1);
        if (part.empty() || part == ".") continue;
        if (part == "..") {
            // At the root there is nothing to remove, so "/../a" becomes "/a"; "/a/./b//../c"
            // becomes "/a/c".
            if (!parts.empty()) parts.pop_back();
            continue;
        }
        parts.push_back(part);
    }
    std::string out;
    for (const auto part : parts) {
        out += '/';
        out += part;
    }
    return out.empty() ? "/" : out;
}

ZamCFURL* create(std::string_view path, bool directory) {
    if (path.empty()) return nullptr;
    // The trailing slash is read from the raw path because normalising drops it: "/tmp/x/" is
    // stored as "/tmp/x" with the flag set.
    return new ZamCFURL(normalise(path), directory || path.back() == '/');
}

}  // namespace

CFTypeID CFURLGetTypeID(void) { return cf::kURLType; }

CFURLRef CFURLCreateFromFileSystemRepresentation(CFAllocatorRef, const UInt8* buffer, CFIndex bufLen,
                                                 Boolean isDirectory) {
    if (!buffer || bufLen <= 0) return nullptr;
    std::string_view path(reinterpret_cast<const char*>(buffer), static_cast<std::size_t>(bufLen));
    // Stops at a NUL inside the given length; without one, find returns npos and the whole buffer
    // is used.
    path = path.substr(0, path.find('\0'));
    return create(path, isDirectory);
}

CFURLRef CFURLCreateWithFileSystemPath(CFAllocatorRef, CFStringRef filePath, CFURLPathStyle style,
                                       Boolean isDirectory) {
    const char* path = CFStringGetCStringPtr(filePath, kCFStringEncodingUTF8);
    if (!path || style != kCFURLPOSIXPathStyle) return nullptr;
    return create(path, isDirectory);
}

CFURLRef CFURLCreateCopyDeletingLastPathComponent(CFAllocatorRef, CFURLRef ref) {
    const ZamCFURL* u = url(ref);
    if (!u || u->path == "/") return nullptr;
    const std::size_t slash = u->path.rfind('/');
    // For "/a" the only slash is the root itself and must be kept; "/a/b" is cut to "/a".
    return new ZamCFURL(slash == 0 ? "/" : u->path.substr(0, slash), true);
}

CFURLRef CFURLCreateCopyAppendingPathComponent(CFAllocatorRef, CFURLRef ref, CFStringRef pathComponent,
                                               Boolean isDirectory) {
    const ZamCFURL* u = url(ref);
    const char* component = CFStringGetCStringPtr(pathComponent, kCFStringEncodingUTF8);
    if (!u || !component) return nullptr;
    // The joined path is normalised again, so appending "../b" to "/a" gives "/b".
    return create(u->path + "/" + component, isDirectory);
}

CFStringRef CFURLCopyLastPathComponent(CFURLRef ref) {
    const ZamCFURL* u = url(ref);
    if (!u) return nullptr;
    // The root has no text after its slash, so it stands for its own name.
    const std::string last = u->path == "/" ? "/" : u->path.substr(u->path.rfind('/') + 1);
    return CFStringCreateWithCString(nullptr, last.c_str(), kCFStringEncodingUTF8);
}

Boolean CFURLHasDirectoryPath(CFURLRef ref) {
    const ZamCFURL* u = url(ref);
    return u && u->directory;
}

Boolean CFURLGetFileSystemRepresentation(CFURLRef ref, Boolean, UInt8* buffer, CFIndex maxBufLen) {
    const ZamCFURL* u = url(ref);
    // An equal size is refused too, since the terminator needs a byte: a 4-byte path needs a
    // buffer of at least 5.
    if (!u || !buffer || static_cast<CFIndex>(u->path.size()) >= maxBufLen) return false;
    std::memcpy(buffer, u->path.c_str(), u->path.size() + 1);
    return true;
}

CFStringRef CFURLCopyFileSystemPath(CFURLRef ref, CFURLPathStyle style) {
    const ZamCFURL* u = url(ref);
    if (!u || style != kCFURLPOSIXPathStyle) return nullptr;
    return CFStringCreateWithCString(nullptr, u->path.c_str(), kCFStringEncodingUTF8);
}
