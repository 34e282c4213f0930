/*
 * Implements CFDictionary as a reference-counted hash table that remembers insertion order. A
 * lookup hashes the key, walks the index range for that hash and compares the entries it points
 * to; setting a value looks the key up first, then either replaces the value or adds an entry.
 * Removal blanks the entry in place, so positions in the index stay right until compact() rebuilds
 * both. Entry pointers from find() hold only until the next add, removal or clear.
 */
#include "platform/CFDictionary.h"

#include <atomic>
#include <cstdint>
#include <unordered_map>
#include <vector>

#include "platform/CFObject.h"

namespace cf = zam::platform::cf;

namespace {

const void* retainValue(CFAllocatorRef, const void* value) { return CFRetain(value); }
void releaseValue(CFAllocatorRef, const void* value) { CFRelease(value); }

}  // namespace

const CFDictionaryKeyCallBacks kCFTypeDictionaryKeyCallBacks = {0, retainValue, releaseValue, nullptr, CFEqual, CFHash};
const CFDictionaryValueCallBacks kCFTypeDictionaryValueCallBacks = {0, retainValue, releaseValue, nullptr, CFEqual};

// Entries in insertion order, each with its key's hash, and an index from hash to position, so
// that adding or finding a key looks only at the entries whose hash is the same. A removed entry
// leaves a hole until holes outnumber the entries left.
struct ZamCFDictionary : cf::Object {
    struct Entry {
        CFHashCode hash;
        const void* key;
        const void* value;
        bool live;
    };

    ZamCFDictionary(const CFDictionaryKeyCallBacks* keys, const CFDictionaryValueCallBacks* values)
        : Object(cf::kDictionaryType),
          keyCallBacks(keys ? *keys : CFDictionaryKeyCallBacks{}),
          valueCallBacks(values ? *values : CFDictionaryValueCallBacks{}) {}

    ~ZamCFDictionary() override { clear(); }

    CFHashCode hashOf(const void* key) const {
        // Without a hash callback the address is the hash, so a custom equal callback needs a hash
        // callback that gives equal keys equal hashes.
        return keyCallBacks.hash ? keyCallBacks.hash(key) : reinterpret_cast<std::uintptr_t>(key);
    }

    Entry* find(const void* key) {
        const auto [first, last] = index.equal_range(hashOf(key));
        for (auto at = first; at != last; ++at) {
            probes.fetch_add(1, std::memory_order_relaxed);
            Entry& e = entries[at->second];
            if (e.key == key || (keyCallBacks.equal && keyCallBacks.equal(e.key, key))) return &e;
        }
        return nullptr;
    }
    const Entry* find(const void* key) const { return const_cast<ZamCFDictionary*>(this)->find(key); }

    // Does not look for an existing key, so callers check with find() first or, as copyOf() does,
    // pass keys already known to be distinct.
    void add(const void* key, const void* value) {
        const void* k = keyCallBacks.retain ? keyCallBacks.retain(nullptr, key) : key;
        const void* v = valueCallBacks.retain ? valueCallBacks.retain(nullptr, value) : value;
        const CFHashCode h = hashOf(key);
        index.emplace(h, entries.size());
        entries.push_back({h, k, v, true});
        ++count;
    }

    // Keeps the stored key and the entry's place in the order. The new value is retained before
    // the old one is released, so setting the same object again cannot destroy it in between.
    void replace(Entry& e, const void* value) {
        const void* old = e.value;
        e.value = valueCallBacks.retain ? valueCallBacks.retain(nullptr, value) : value;
        if (valueCallBacks.release) valueCallBacks.release(nullptr, old);
    }

    void remove(Entry& e) {
        // Several index items can share the hash, so the entry's position picks the one to erase.
        const std::size_t position = static_cast<std::size_t>(&e - entries.data());
        const auto [first, last] = index.equal_range(e.hash);
        for (auto at = first; at != last; ++at)
            if (at->second == position) {
                index.erase(at);
                break;
            }
        // Copied because e is blanked next and compact() may move or destroy the element behind
        // the reference.
        const Entry removed = e;
        e = Entry{0, nullptr, nullptr, false};
        --count;
        // Compacts once holes exceed live entries by more than 8. From 20 entries, the 14th
        // removal leaves 6, and 20 > 20 is false; the 15th leaves 5, and 20 > 18 triggers it. The
        // 8 spares small dictionaries frequent rebuilds.
        if (entries.size() > 2 * count + 8) compact();
        // Released last, when entries, index and count agree again, since a release callback may
        // run code that comes back to this dictionary.
        drop(removed);
    }

    // Erasing keeps the order of the live entries but shifts their positions, so the index is
    // rebuilt, from the stored hashes and without calling the hash callback.
    void compact() {
        std::erase_if(entries, [](const Entry& e) { return !e.live; });
        index.clear();
        for (std::size_t i = 0; i < entries.size(); ++i) index.emplace(entries[i].hash, i);
    }

    void drop(const Entry& e) {
        if (keyCallBacks.release) keyCallBacks.release(nullptr, e.key);
        if (valueCallBacks.release) valueCallBacks.release(nullptr, e.value);
    }

    void clear() {
        // Entries are moved aside before their release, so a callback that reaches this dictionary
        // finds it empty.
        std::vector<Entry> old;
        old.swap(entries);
        index.clear();
        count = 0;
        for (const Entry& e : old)
            if (e.live) drop(e);
    }

    template <class Visit>
    void forEach(Visit visit) const {
        for (const Entry& e : entries)
            if (e.live) visit(e);
    }

    bool equals(const Object& other) const override {
        const auto& o = static_cast<const ZamCFDictionary&>(other);
        if (count != o.count) return false;
        bool same = true;
        // With equal counts, finding each entry of this dictionary in the other proves them equal
        // whatever their order. After a mismatch same stays false and further lookups are skipped,
        // though the walk goes on.
        forEach([&](const Entry& e) {
            const Entry* m = same ? o.find(e.key) : nullptr;
            same = m && (m->value == e.value || (valueCallBacks.equal && valueCallBacks.equal(e.value, m->value)));
        });
        return same;
    }
    // equals() demands equal counts, so equal dictionaries hash alike even when their insertion
    // orders differ.
    CFHashCode hash() const override { return count; }

    CFDictionaryKeyCallBacks keyCallBacks;
    CFDictionaryValueCallBacks valueCallBacks;
    std::vector<Entry> entries;
    std::unordered_multimap<CFHashCode, std::size_t> index;
    std::size_t count = 0;
    // mutable because const lookups count too, and atomic so that lookups on several threads do
    // not race on it.
    mutable std::atomic<std::uint64_t> probes{0};
};

namespace {

const ZamCFDictionary* dictionary(CFDictionaryRef ref) { return cf::as<ZamCFDictionary>(ref, cf::kDictionaryType); }
ZamCFDictionary* mutableDictionary(CFMutableDictionaryRef ref) {
    return cf::asMutable<ZamCFDictionary>(ref, cf::kDictionaryType);
}

ZamCFDictionary* copyOf(const ZamCFDictionary& d) {
    auto* copy = new ZamCFDictionary(&d.keyCallBacks, &d.valueCallBacks);
    // Holes are skipped, so the copy starts dense, and keys and values are retained anew.
    d.forEach([copy](const ZamCFDictionary::Entry& e) { copy->add(e.key, e.value); });
    return copy;
}

}  // namespace

CFTypeID CFDictionaryGetTypeID(void) { return cf::kDictionaryType; }

CFDictionaryRef CFDictionaryCreate(CFAllocatorRef, const void** keys, const void** values, CFIndex numValues,
                                   const CFDictionaryKeyCallBacks* keyCallBacks,
                                   const CFDictionaryValueCallBacks* valueCallBacks) {
    if (numValues < 0 || (numValues > 0 && (!keys || !values))) return nullptr;
    auto* d = new ZamCFDictionary(keyCallBacks, valueCallBacks);
    // A repeated key keeps its first place and takes the last value: keys a, b, a with values 1,
    // 2, 3 give a = 3, b = 2 and a count of 2.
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
    return d ? static_cast<CFIndex>(d->count) : 0;
}

Boolean CFDictionaryContainsKey(CFDictionaryRef ref, const void* key) {
    const ZamCFDictionary* d = dictionary(ref);
    return d && d->find(key);
}

// NULL comes back both for a missing key and for a stored NULL; CFDictionaryGetValueIfPresent
// tells them apart.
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

// The arrays need room for CFDictionaryGetCount pointers. Either may be NULL, and the same index
// in both belongs to one entry.
void CFDictionaryGetKeysAndValues(CFDictionaryRef ref, const void** keys, const void** values) {
    const ZamCFDictionary* d = dictionary(ref);
    if (!d) return;
    std::size_t i = 0;
    d->forEach([&](const ZamCFDictionary::Entry& e) {
        if (keys) keys[i] = e.key;
        if (values) values[i] = e.value;
        ++i;
    });
}

void CFDictionaryApplyFunction(CFDictionaryRef ref, CFDictionaryApplierFunction applier, void* context) {
    const ZamCFDictionary* d = dictionary(ref);
    if (!d || !applier) return;
    // applier must not change this dictionary: an add or removal could move the entries being
    // walked.
    d->forEach([&](const ZamCFDictionary::Entry& e) { applier(e.key, e.value, context); });
}

void CFDictionarySetValue(CFMutableDictionaryRef ref, const void* key, const void* value) {
    ZamCFDictionary* d = mutableDictionary(ref);
    if (!d) return;
    if (ZamCFDictionary::Entry* e = d->find(key))
        d->replace(*e, value);
    else
        d->add(key, value);
}

// Leaves an existing key with its old value, whereas CFDictionarySetValue replaces it and
// CFDictionaryReplaceValue ignores missing keys.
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
    if (ZamCFDictionary::Entry* e = d ? d->find(key) : nullptr) d->remove(*e);
}

void CFDictionaryRemoveAllValues(CFMutableDictionaryRef ref) {
    if (ZamCFDictionary* d = mutableDictionary(ref)) d->clear();
}

// Counts the entries examined under a matching hash, so a lookup whose hash is absent adds
// nothing.
uint64_t ZamCFDictionaryGetProbeCount(CFDictionaryRef ref) {
    const ZamCFDictionary* d = dictionary(ref);
    return d ? d->probes.load(std::memory_order_relaxed) : 0;
}
