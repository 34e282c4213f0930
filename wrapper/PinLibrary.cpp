#include "wrapper/PinLibrary.h"

#include <dlfcn.h>

namespace velmora::wrapper {

void pinLibraryOf(const void* symbol) {
    Dl_info info{};
    if (!dladdr(symbol, &info) || !info.dli_fname) return;
    // RTLD_NOLOAD: no second copy, only the no-delete mark on the loaded one.
    dlopen(info.dli_fname, RTLD_NOW | RTLD_NOLOAD | RTLD_NODELETE);
}

}  // namespace velmora::wrapper
