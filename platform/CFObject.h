#pragma once

// Internal to the library: the common part of every CF object behind the opaque pointers.

#include <atomic>
#include <cstdint>

#include "platform/CFBase.h"

namespace zam::platform::cf {

enum TypeID : CFTypeID {
    kStringType = 1,
    kNumberType,
    kBooleanType,
    kDataType,
    kArrayType,
    kDictionaryType,
    kURLType,
};

class Object {
  public:
    constexpr Object(CFTypeID type, bool immortal = false) : type_(type), immortal_(immortal) {}
    Object(const Object&) = delete;
    Object& operator=(const Object&) = delete;
    virtual ~Object() = default;

    CFTypeID type() const { return type_; }
    bool immortal() const { return immortal_; }
    CFIndex retainCount() const;
    void retain() const;
    // True when this was the last reference; the caller then deletes the object.
    bool release() const;

    virtual bool equals(const Object& other) const { return this == &other; }
    virtual CFHashCode hash() const { return reinterpret_cast<std::uintptr_t>(this); }

  private:
    mutable std::atomic<long> refs_{1};
    CFTypeID type_;
    bool immortal_;
};

inline const Object* object(CFTypeRef ref) { return static_cast<const Object*>(ref); }

// Checked downcast: NULL when ref is NULL or of another type.
template <class T>
const T* as(CFTypeRef ref, CFTypeID type) {
    const Object* o = object(ref);
    return o && o->type() == type ? static_cast<const T*>(o) : nullptr;
}

template <class T>
T* asMutable(const void* ref, CFTypeID type) {
    return const_cast<T*>(as<T>(ref, type));
}

}  // namespace zam::platform::cf
