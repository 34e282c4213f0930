/*
 * Loads a unit's editor library and resolves the functions that drive its view. The constructor
 * does it all in order: it reads the bundle location and class name from the unit, finds the
 * executable through the bundle's property list, opens it, and looks up each function as class
 * name plus suffix. The function pointers are valid only as long as the object, since its
 * destructor closes the library.
 */
#include "client/ViewEntry.h"

#include <dlfcn.h>

#include <climits>
#include <filesystem>
#include <pugixml.hpp>
#include <stdexcept>

#include "client/HostUnit.h"
#include "platform/AudioUnitHost.h"
#include "platform/CoreFoundation.h"

namespace velmora::client {

namespace {

std::string urlPath(CFURLRef url) {
    UInt8 buffer[PATH_MAX] = {};
    // Fails also when the path does not fit into the buffer.
    if (!url || !CFURLGetFileSystemRepresentation(url, true, buffer, sizeof buffer))
        throw std::runtime_error("the Cocoa UI property has no usable bundle location");
    return reinterpret_cast<const char*>(buffer);
}

// CFBundleExecutable of the bundle's Info.plist.
std::string executableName(const std::filesystem::path& bundle) {
    const std::filesystem::path plist = bundle / "Contents" / "Info.plist";
    pugi::xml_document doc;
    if (!doc.load_file(plist.c_str())) throw std::runtime_error(plist.string() + ": cannot read");
    const pugi::xml_node dict = doc.child("plist").child("dict");
    // In a property list each key is followed by its value as the next sibling, so
    // <string>Foo</string> after the key yields "Foo". Keys of nested dictionaries are not
    // searched.
    for (pugi::xml_node key = dict.child("key"); key; key = key.next_sibling("key"))
        if (std::string(key.child_value()) == "CFBundleExecutable") return key.next_sibling().child_value();
    throw std::runtime_error(plist.string() + ": no CFBundleExecutable");
}

}  // namespace

ViewEntry::ViewEntry(AudioUnit unit) {
    AudioUnitCocoaViewInfo info{};
    UInt32 bytes = sizeof info;
    check(AudioUnitGetProperty(unit, kAudioUnitProperty_CocoaUI, kAudioUnitScope_Global, 0, &info, &bytes),
          "GetProperty(CocoaUI)");
    std::string bundle;
    // The property hands over references that the caller must release, so both paths below do it.
    // The location may be null in the handler, but not after it, because urlPath() throws on null.
    try {
        bundle = urlPath(info.mCocoaAUViewBundleLocation);
        className_ = cfText(info.mCocoaAUViewClass[0]);
    } catch (...) {
        if (info.mCocoaAUViewBundleLocation) CFRelease(info.mCocoaAUViewBundleLocation);
        if (info.mCocoaAUViewClass[0]) CFRelease(info.mCocoaAUViewClass[0]);
        throw;
    }
    CFRelease(info.mCocoaAUViewBundleLocation);
    if (info.mCocoaAUViewClass[0]) CFRelease(info.mCocoaAUViewClass[0]);
    if (className_.empty()) throw std::runtime_error("the Cocoa UI property names no view class");

    executable_ = (std::filesystem::path(bundle) / "Contents" / "MacOS" / executableName(bundle)).string();
    // RTLD_NOW makes unresolved functions fail here instead of at a later call; RTLD_LOCAL keeps
    // the library's symbols from serving other libraries.
    handle_ = dlopen(executable_.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (!handle_) throw std::runtime_error(std::string("cannot load ") + executable_ + ": " + dlerror());
    create = reinterpret_cast<ZamViewCreateFn>(symbol(ZAM_VIEW_CREATE));
    size = reinterpret_cast<ZamViewSizeFn>(symbol(ZAM_VIEW_SIZE));
    window = reinterpret_cast<ZamViewWindowFn>(symbol(ZAM_VIEW_WINDOW));
    fd = reinterpret_cast<ZamViewFdFn>(symbol(ZAM_VIEW_FD));
    idle = reinterpret_cast<ZamViewIdleFn>(symbol(ZAM_VIEW_IDLE));
    setResizeHook = reinterpret_cast<ZamViewSetResizeHookFn>(symbol(ZAM_VIEW_SET_RESIZE_HOOK));
    destroy = reinterpret_cast<ZamViewDestroyFn>(symbol(ZAM_VIEW_DESTROY));
    setBacking = reinterpret_cast<ZamViewSetBackingFn>(symbol(ZAM_VIEW_SET_BACKING));
}

ViewEntry::~ViewEntry() {
    if (handle_) dlclose(handle_);
}

void* ViewEntry::symbol(const char* suffix) {
    const std::string name = className_ + suffix;
    void* found = dlsym(handle_, name.c_str());
    if (!found) {
        // This runs inside the constructor, and a constructor that throws gets no destructor call,
        // so the library is closed here.
        dlclose(handle_);
        handle_ = nullptr;
        throw std::runtime_error(executable_ + " has no " + name);
    }
    return found;
}

}  // namespace velmora::client
