/*
 * Implements the generic entry points by forwarding to the Object behind each opaque pointer. An
 * object starts with one reference, and the CFRelease call that drops the last one deletes it;
 * immortal objects skip counting entirely. NULL is tolerated throughout.
 */
#include "platform/CFObject.h"

#include <climits>

namespace zam::platform::cf {

CFIndex Object::retainCount() const { return immortal_ ? LONG_MAX : refs_.load(std::memory_order_relaxed); }

void Object::retain() const {
    if (!immortal_) refs_.fetch_add(1, std::memory_order_relaxed);
}

bool Object::release() const {
    // acq_rel: the thread that frees must see every write made under the other references.
    return !immortal_ && refs_.fetch_sub(1, std::memory_order_acq_rel) == 1;
}

}  // namespace zam::platform::cf

using zam::platform::cf::object;

const CFAllocatorRef kCFAllocatorDefault = nullptr;

CFTypeRef CFRetain(CFTypeRef ref) {
    if (ref) object(ref)->retain();
    return ref;
}

void CFRelease(CFTypeRef ref) {
    if (ref && object(ref)->release()) delete object(ref);
}

CFIndex CFGetRetainCount(CFTypeRef ref) { return ref ? object(ref)->retainCount() : 0; }

CFTypeID CFGetTypeID(CFTypeRef ref) { return ref ? object(ref)->type() : 0; }

Boolean CFEqual(CFTypeRef a, CFTypeRef b) {
    if (a == b) return true;
    // The equals() overrides may cast their argument unchecked, so differing types must be turned
    // away before the call.
    if (!a || !b || object(a)->type() != object(b)->type()) return false;
    return object(a)->equals(*object(b));
}

CFHashCode CFHash(CFTypeRef ref) { return ref ? object(ref)->hash() : 0; }
