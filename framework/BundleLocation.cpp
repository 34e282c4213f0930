/*
 * Finds the bundle this code was loaded from by asking the dynamic loader which file holds
 * bundleAnchor, then gives the host that location and the editor's class name.
 */
#include <dlfcn.h>

#include <cstring>

#include "framework/AudioUnitBase.h"

namespace zam {

void AudioUnitBase::bundleAnchor() {}

// The bundle directory: three path components above the file holding this code
// (Bundle.component/Contents/MacOS/Executable).
CFURLRef AudioUnitBase::copyBundleURL() {
    Dl_info info{};
    if (dladdr(reinterpret_cast<const void*>(&AudioUnitBase::bundleAnchor), &info) == 0 || !info.dli_fname ||
        !*info.dli_fname)
        return nullptr;
    CFURLRef url = CFURLCreateFromFileSystemRepresentation(nullptr, reinterpret_cast<const UInt8*>(info.dli_fname),
                                                           static_cast<CFIndex>(std::strlen(info.dli_fname)), false);
    // For Foo.component/Contents/MacOS/Foo the passes leave MacOS, Contents, then Foo.component.
    // The previous URL is released each time, and a null ends the loop.
    for (int i = 0; i < 3 && url; ++i) {
        CFURLRef parent = CFURLCreateCopyDeletingLastPathComponent(nullptr, url);
        CFRelease(url);
        url = parent;
    }
    return url;
}

// Needs a non-null viewFactoryClass. On success the caller owns both the URL and the string.
OSStatus AudioUnitBase::copyCocoaUI(AudioUnitCocoaViewInfo& info) const {
    CFURLRef url = copyBundleURL();
    if (!url) return kAudioUnitErr_InvalidProperty;
    info.mCocoaAUViewBundleLocation = url;
    info.mCocoaAUViewClass[0] = CFStringCreateWithCString(nullptr, viewFactoryClass, kCFStringEncodingUTF8);
    return noErr;
}

}  // namespace zam
