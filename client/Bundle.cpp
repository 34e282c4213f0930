/*
 * Reads a bundle's property list, loads the executable it names and looks up the factory function
 * that makes units. Bundle::open does this in order and throws at the first failed step, so a
 * returned Bundle has both a handle and a factory. The four-character helpers convert the
 * component codes between text and integer.
 */
#include "client/Bundle.h"

#include <dlfcn.h>

#include <filesystem>
#include <pugixml.hpp>
#include <stdexcept>

namespace velmora::client {

namespace fs = std::filesystem;

namespace {

// The value element that follows <key>name</key> inside a plist <dict>.
pugi::xml_node valueFor(const pugi::xml_node& dict, const char* key) {
    for (pugi::xml_node k = dict.child("key"); k; k = k.next_sibling("key"))
        if (std::string(k.child_value()) == key) return k.next_sibling();
    // An empty node tests false and can still be queried, so callers may chain lookups and check
    // the result once.
    return {};
}

}  // namespace

std::optional<OSType> fourCharCode(const std::string& text) {
    if (text.size() != 4) return std::nullopt;
    OSType code = 0;
    // The first character ends in the highest byte: "aufx" becomes 0x61756678. fourCharText
    // reverses this.
    for (unsigned char c : text) code = (code << 8) | c;
    return code;
}

std::string fourCharText(OSType code) {
    std::string s(4, ' ');
    for (int i = 0; i < 4; ++i) s[i] = static_cast<char>((code >> (24 - 8 * i)) & 0xFF);
    return s;
}

Bundle Bundle::open(const std::string& path) {
    const fs::path dir = path;
    if (!fs::is_directory(dir)) throw std::runtime_error(dir.string() + ": no such bundle folder");
    const fs::path plist = dir / "Contents" / "Info.plist";
    pugi::xml_document doc;
    const pugi::xml_parse_result parsed = doc.load_file(plist.c_str());
    if (!parsed) throw std::runtime_error(plist.string() + ": " + parsed.description());
    const pugi::xml_node top = doc.child("plist").child("dict");
    const pugi::xml_node executable = valueFor(top, "CFBundleExecutable");
    // Takes the first dict in the component array; further entries are not read.
    const pugi::xml_node component = valueFor(top, "AudioComponents").child("dict");
    if (!executable || !component) throw std::runtime_error(plist.string() + ": not an Audio Unit bundle");

    Bundle b;
    b.path_ = dir.string();
    b.name_ = valueFor(component, "name").child_value();
    const auto type = fourCharCode(valueFor(component, "type").child_value());
    const auto subtype = fourCharCode(valueFor(component, "subtype").child_value());
    const auto maker = fourCharCode(valueFor(component, "manufacturer").child_value());
    const std::string factoryName = valueFor(component, "factoryFunction").child_value();
    // A missing key reads as empty text, which fourCharCode refuses for not being four bytes long,
    // so absent and malformed codes both end here.
    if (!type || !subtype || !maker || factoryName.empty())
        throw std::runtime_error(plist.string() + ": incomplete component description");
    b.desc_ = AudioComponentDescription{*type, *subtype, *maker, 0, 0};

    const fs::path so = dir / "Contents" / "MacOS" / executable.child_value();
    // Kept mapped once loaded, as hosts keep plug-in code: the drawing and font libraries it
    // brings register types and caches that cannot be taken back, so unloading is not safe.
    b.handle_ = dlopen(so.c_str(), RTLD_NOW | RTLD_LOCAL | RTLD_NODELETE);
    if (!b.handle_) throw std::runtime_error(std::string("cannot load ") + so.string() + ": " + dlerror());
    b.factory_ = reinterpret_cast<AudioComponentFactoryFunction>(dlsym(b.handle_, factoryName.c_str()));
    // Throwing destroys b, whose destructor closes the handle.
    if (!b.factory_) throw std::runtime_error(so.string() + " has no " + factoryName);
    return b;
}

Bundle::Bundle(Bundle&& other) noexcept
    : path_(std::move(other.path_)),
      name_(std::move(other.name_)),
      desc_(other.desc_),
      factory_(other.factory_),
      handle_(other.handle_) {
    // The moved-from bundle must give up the handle, or both destructors would close it.
    other.handle_ = nullptr;
    other.factory_ = nullptr;
}

Bundle::~Bundle() {
    // Drops this reference only; RTLD_NODELETE keeps the code mapped.
    if (handle_) dlclose(handle_);
}

}  // namespace velmora::client
