#include "platform/CFDictionary.h"

#include <cstdint>
#include <vector>

#include "platform/CFObject.h"

namespace cf = zam::platform::cf;

namespace {

const void* retainValue(CFAllocatorRef, const void* value) { return CFRetain(value); }
void releaseValue(CFAllocatorRef, const void* value) { CFRelease(value); }

}  // namespace

const CFDictionaryKeyCallBacks kCFTypeDictionaryKeyCallBacks = {0, retainValue, releaseValue, nullptr, CFEqual, CFHash};
const CFDictionaryValueCallBacks kCFTypeDictionaryValueCallBacks = {0, retainValue, releaseValue, nullptr, CFEqual};

// Entries in insertion order, each with its key's hash; dictionaries here hold a handful of
// keys, so a scan filtered by hash is all the indexing they need.
struct ZamCFDictionary : cf::Object {
    struct Entry {
        CFHashCode hash;
        const void* key;
        const void* value;
    };

    ZamCFDictionary(const CFDictionaryKeyCallBacks* keys, const CFDictionaryValueCallBacks* values)
        : Object(cf::kDictionaryType),
          keyCallBacks(keys ? *keys : CFDictionaryKeyCallBacks{}),
          valueCallBacks(values ? *values : CFDictionaryValueCallBacks{}) {}

    ~ZamCFDictionary() override { clear(); }

    CFHashCode hashOf(const void* key) const {
        return keyCallBacks.hash ? keyCallBacks.hash(key) : reinterpret_cast<std::uintptr_t>(key);
    }

    Entry* find(const void* key) {
        const CFHashCode h = hashOf(key);
        for (Entry& e : entries)
            if (e.hash == h && (e.key == key || (keyCallBacks.equal && keyCallBacks.equal(e.key, key)))) return &e;
        return nullptr;
    }
    const Entry* find(const void* key) const { return const_cast<ZamCFDictionary*>(this)->find(key); }

    void add(const void* key, const void* value) {
        const void* k = keyCallBacks.retain ? keyCallBacks.retain(nullptr, key) : key;
        const void* v = valueCallBacks.retain ? valueCallBacks.retain(nullptr, value) : value;
        entries.push_back({hashOf(key), k, v});
    }

    void replace(Entry& e, const void* value) {
        const void* old = e.value;
        e.value = valueCallBacks.retain ? valueCallBacks.retain(nullptr, value) : value;
        if (valueCallBacks.release) valueCallBacks.release(nullptr, old);
    }

    void drop(const Entry& e) {
        if (keyCallBacks.release) keyCallBacks.release(nullptr, e.key);
        if (valueCallBacks.release) valueCallBacks.release(nullptr, e.value);
    }

    void clear() {
        std::vector<Entry> old;
        old.swap(entries);
        for (const Entry& e : old) drop(e);
    }

    bool equals(const Object& other) const override {
        const auto& o = static_cast<const ZamCFDictionary&>(other);
        if (entries.size() != o.entries.size()) return false;
        for (const Entry& e : entries) {
            const Entry* m = o.find(e.key);
            if (!m) return false;
            if (m->value != e.value && !(valueCallBacks.equal && valueCallBacks.equal(e.value, m->value))) return false;
        }
        return true;
    }
    CFHashCode hash() const override { return entries.size(); }

    CFDictionaryKeyCallBacks keyCallBacks;
    CFDictionaryValueCallBacks valueCallBacks;
    std::vector<Entry> entries;
};

namespace {

const ZamCFDictionary* dictionary(CFDictionaryRef ref) { return cf::as<ZamCFDictionary>(ref, cf::kDictionaryType); }
ZamCFDictionary* mutableDictionary(CFMutableDictionaryRef ref) {
    return cf::asMutable<ZamCFDictionary>(ref, cf::kDictionaryType);
}

ZamCFDictionary* copyOf(const ZamCFDictionary& d) {
    auto* copy = new ZamCFDictionary(&d.keyCallBacks, &d.valueCallBacks);
    for (const auto& e : d.entries) copy->add(e.key, e.value);
    return copy;
}

}  // namespace

CFTypeID CFDictionaryGetTypeID(void) { return cf::kDictionaryType; }

CFDictionaryRef CFDictionaryCreate(CFAllocatorRef, const void** keys, const void** values, CFIndex numValues,
                                   const CFDictionaryKeyCallBacks* keyCallBacks,
                                   const CFDictionaryValueCallBacks* valueCallBacks) {
    if (numValues < 0 || (numValues > 0 && (!keys || !values))) return nullptr;
    auto* d = new ZamCFDictionary(keyCallBacks, valueCallBacks);
    for (CFIndex i = 0; i < numValues; ++i) {
        if (ZamCFDictionary::Entry* e = d->find(keys[i]))
            d->replace(*e, values[i]);
        else
            d->add(keys[i], values[i]);
    }
    return d;
}

CFDictionaryRef CFDictionaryCreateCopy(CFAllocatorRef, CFDictionaryRef ref) {
    const ZamCFDictionary* d = dictionary(ref);
    return d ? copyOf(*d) : nullptr;
}

CFMutableDictionaryRef CFDictionaryCreateMutable(CFAllocatorRef, CFIndex capacity,
                                                 const CFDictionaryKeyCallBacks* keyCallBacks,
                                                 const CFDictionaryValueCallBacks* valueCallBacks) {
    return capacity < 0 ? nullptr : new ZamCFDictionary(keyCallBacks, valueCallBacks);
}

CFMutableDictionaryRef CFDictionaryCreateMutableCopy(CFAllocatorRef, CFIndex capacity, CFDictionaryRef ref) {
    const ZamCFDictionary* d = dictionary(ref);
    return d && capacity >= 0 ? copyOf(*d) : nullptr;
}

CFIndex CFDictionaryGetCount(CFDictionaryRef ref) {
    const ZamCFDictionary* d = dictionary(ref);
    return d ? static_cast<CFIndex>(d->entries.size()) : 0;
}

Boolean CFDictionaryContainsKey(CFDictionaryRef ref, const void* key) {
    const ZamCFDictionary* d = dictionary(ref);
    return d && d->find(key);
}

const void* CFDictionaryGetValue(CFDictionaryRef ref, const void* key) {
    const ZamCFDictionary* d = dictionary(ref);
    const ZamCFDictionary::Entry* e = d ? d->find(key) : nullptr;
    return e ? e->value : nullptr;
}

Boolean CFDictionaryGetValueIfPresent(CFDictionaryRef ref, const void* key, const void** value) {
    const ZamCFDictionary* d = dictionary(ref);
    const ZamCFDictionary::Entry* e = d ? d->find(key) : nullptr;
    if (e && value) *value = e->value;
    return e != nullptr;
}

void CFDictionaryGetKeysAndValues(CFDictionaryRef ref, const void** keys, const void** values) {
    const ZamCFDictionary* d = dictionary(ref);
    if (!d) return;
    for (std::size_t i = 0; i < d->entries.size(); ++i) {
        if (keys) keys[i] = d->entries[i].key;
        if (values) values[i] = d->entries[i].value;
    }
}

void CFDictionaryApplyFunction(CFDictionaryRef ref, CFDictionaryApplierFunction applier, void* context) {
    const ZamCFDictionary* d = dictionary(ref);
    if (!d || !applier) return;
    for (const auto& e : d->entries) applier(e.key, e.value, context);
}

void CFDictionarySetValue(CFMutableDictionaryRef ref, const void* key, const void* value) {
    ZamCFDictionary* d = mutableDictionary(ref);
    if (!d) return;
    if (ZamCFDictionary::Entry* e = d->find(key))
        d->replace(*e, value);
    else
        d->add(key, value);
}

void CFDictionaryAddValue(CFMutableDictionaryRef ref, const void* key, const void* value) {
    ZamCFDictionary* d = mutableDictionary(ref);
    if (d && !d->find(key)) d->add(key, value);
}

void CFDictionaryReplaceValue(CFMutableDictionaryRef ref, const void* key, const void* value) {
    ZamCFDictionary* d = mutableDictionary(ref);
    if (ZamCFDictionary::Entry* e = d ? d->find(key) : nullptr) d->replace(*e, value);
}

void CFDictionaryRemoveValue(CFMutableDictionaryRef ref, const void* key) {
    ZamCFDictionary* d = mutableDictionary(ref);
    ZamCFDictionary::Entry* e = d ? d->find(key) : nullptr;
    if (!e) return;
    const ZamCFDictionary::Entry removed = *e;
    d->entries.erase(d->entries.begin() + (e - d->entries.data()));
    d->drop(removed);
}

void CFDictionaryRemoveAllValues(CFMutableDictionaryRef ref) {
    if (ZamCFDictionary* d = mutableDictionary(ref)) d->clear();
}
