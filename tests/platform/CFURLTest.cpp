/*
 * Checks file URLs as carriers of paths: creation from raw bytes or a string, normalisation, and
 * moving up or down by one component. The two helpers turn a path into a URL and back, so the
 * tests can compare plain strings. Each URL, parent or child obtained here is a separate object
 * that the test releases.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <unistd.h>

#include "platform/CoreFoundation.h"

namespace {

// The byte count is passed explicitly, and the caller owns the result, which is null for an empty
// path.
CFURLRef fileURL(const std::string& path, bool directory = false) {
    return CFURLCreateFromFileSystemRepresentation(nullptr, reinterpret_cast<const UInt8*>(path.data()),
                                                   static_cast<CFIndex>(path.size()), directory);
}

// A path that cannot be written out becomes a marker text, so a failure shows up as a mismatch in
// the comparison.
std::string pathOf(CFURLRef url) {
    UInt8 buffer[1024];
    if (!CFURLGetFileSystemRepresentation(url, true, buffer, sizeof buffer)) return "<none>";
    return reinterpret_cast<const char*>(buffer);
}

TEST(CFURL, DeletingThreeComponentsFindsTheBundle) {
    // The bundle directory lies three components above its executable.
    CFURLRef url = fileURL("/opt/x/Velmora.component/Contents/MacOS/Velmora.so");
    for (int i = 0; i < 3; ++i) {
        CFURLRef parent = CFURLCreateCopyDeletingLastPathComponent(nullptr, url);
        // The old URL is released only after the parent has been made from it.
        CFRelease(url);
        url = parent;
        ASSERT_NE(url, nullptr);
        EXPECT_TRUE(CFURLHasDirectoryPath(url));
    }
    EXPECT_EQ(pathOf(url), "/opt/x/Velmora.component");
    CFStringRef path = CFURLCopyFileSystemPath(url, kCFURLPOSIXPathStyle);
    EXPECT_TRUE(CFEqual(path, CFSTR("/opt/x/Velmora.component")));
    CFStringRef last = CFURLCopyLastPathComponent(url);
    EXPECT_TRUE(CFEqual(last, CFSTR("Velmora.component")));
    CFRelease(last);
    CFRelease(path);
    CFRelease(url);
}

TEST(CFURL, PathsAreNormalised) {
    // Relative paths are resolved against the working directory, so the expected text has to be
    // built at run time.
    char cwd[1024];
    ASSERT_NE(getcwd(cwd, sizeof cwd), nullptr);
    const struct {
        std::string in;
        std::string out;
        std::string parent;
    } cases[] = {
        {"/a//b/", "/a/b", "/a"},
        {"/a/./b/../c", "/a/c", "/a"},
        {"/a", "/a", "/"},
        {"rel/x", std::string(cwd) + "/rel/x", std::string(cwd) + "/rel"},
    };
    for (const auto& c : cases) {
        CFURLRef url = fileURL(c.in);
        EXPECT_EQ(pathOf(url), c.out) << c.in;
        CFURLRef parent = CFURLCreateCopyDeletingLastPathComponent(nullptr, url);
        EXPECT_EQ(pathOf(parent), c.parent) << c.in;
        CFRelease(parent);
        CFRelease(url);
    }
}

TEST(CFURL, RootHasNoParentAndSmallBuffersFail) {
    CFURLRef root = fileURL("/");
    EXPECT_EQ(CFURLCreateCopyDeletingLastPathComponent(nullptr, root), nullptr);
    CFRelease(root);

    CFURLRef url = fileURL("/abc");
    // The path has four characters and needs a fifth byte for its terminator.
    UInt8 buffer[5];
    EXPECT_FALSE(CFURLGetFileSystemRepresentation(url, true, buffer, 4));
    EXPECT_TRUE(CFURLGetFileSystemRepresentation(url, true, buffer, 5));
    CFURLRef same = CFURLCreateWithFileSystemPath(nullptr, CFSTR("/abc"), kCFURLPOSIXPathStyle, false);
    EXPECT_TRUE(CFEqual(url, same));
    CFURLRef child = CFURLCreateCopyAppendingPathComponent(nullptr, url, CFSTR("Contents"), true);
    EXPECT_EQ(pathOf(child), "/abc/Contents");
    CFRelease(child);
    CFRelease(same);
    CFRelease(url);
    EXPECT_EQ(fileURL(""), nullptr);
}

}  // namespace
