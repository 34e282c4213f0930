#pragma once

#include <string>

#include "platform/AudioUnitTypes.h"
#include "platform/ViewFactoryAbi.h"

namespace velmora::client {

// The editor entry of a unit, found as a Linux host finds it: the Cocoa UI property names the
// bundle and the view-factory class; the bundle's executable is loaded and the functions are
// looked up under the class name. Throws std::runtime_error when any step fails.
class ViewEntry {
  public:
    explicit ViewEntry(AudioUnit unit);
    ~ViewEntry();
    ViewEntry(const ViewEntry&) = delete;
    ViewEntry& operator=(const ViewEntry&) = delete;

    const std::string& className() const { return className_; }
    const std::string& executable() const { return executable_; }

    ZamViewCreateFn create = nullptr;
    ZamViewSizeFn size = nullptr;
    ZamViewWindowFn window = nullptr;
    ZamViewFdFn fd = nullptr;
    ZamViewIdleFn idle = nullptr;
    ZamViewSetResizeHookFn setResizeHook = nullptr;
    ZamViewDestroyFn destroy = nullptr;
    ZamViewSetBackingFn setBacking = nullptr;

  private:
    void* symbol(const char* suffix);
    std::string className_;
    std::string executable_;
    void* handle_ = nullptr;
};

}  // namespace velmora::client
