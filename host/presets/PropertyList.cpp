/*
 * Turns XML property lists into CoreFoundation objects and back. Reading loads the text with
 * pugixml, takes the first element under plist and descends through parseNode and parseDict, which
 * call each other; writing walks the object with writeNode. Both directions apply the same test
 * for characters that XML cannot hold. Faults are thrown as std::runtime_error, and Ref releases
 * whatever was half built by then.
 */
#include "host/presets/PropertyList.h"
#include "host/presets/XmlChars.h"
#include "client/Base64.h"
#include "platform/CFText.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <cmath>
#include <cstdlib>
#include <optional>
#include <pugixml.hpp>
#include <sstream>
#include <stdexcept>
#include <vector>

namespace velmora::host {

namespace {

// Owns one reference; released unless handed on.
struct Ref {
    CFTypeRef object = nullptr;
    // Takes over the caller's reference without retaining it, so give it the result of a Create
    // call or of parseNode, not a borrowed object.
    explicit Ref(CFTypeRef o) : object(o) {}
    ~Ref() {
        if (object) CFRelease(object);
    }
    // A copy would release the same reference a second time.
    Ref(const Ref&) = delete;
    Ref& operator=(const Ref&) = delete;
    // Clears the field, so the destructor finds null and the reference becomes the caller's to
    // release.
    CFTypeRef release() {
        CFTypeRef o = object;
        object = nullptr;
        return o;
    }
};

// Returns a new reference that the caller must release. The top element has depth 0, and each
// level down adds one.
CFTypeRef parseNode(const pugi::xml_node& node, int depth);

// Reads the children in pairs, a key and then the next element as its value. A repeated key keeps
// its last value, since setting replaces. The result is mutable, which readPresetFile relies on
// when it puts the exact name back.
CFTypeRef parseDict(const pugi::xml_node& node, int depth) {
    // With these callbacks the dictionary retains its keys and values, so the Refs in the loop can
    // drop their own references.
    Ref dict(CFDictionaryCreateMutable(nullptr, 0, &kCFTypeDictionaryKeyCallBacks, &kCFTypeDictionaryValueCallBacks));
    for (pugi::xml_node child = node.first_child(); child; child = child.next_sibling()) {
        if (child.type() != pugi::node_element) continue;
        if (std::string(child.name()) != "key") throw std::runtime_error("a <dict> entry without <key>");
        pugi::xml_node value = child.next_sibling();
        while (value && value.type() != pugi::node_element) value = value.next_sibling();
        if (!value) throw std::runtime_error("<key> without a value");
        if (!xmlCanHold(child.child_value())) throw std::runtime_error("a <key> with a character XML does not allow");
        Ref key(CFStringCreateWithCString(nullptr, child.child_value(), kCFStringEncodingUTF8));
        // CoreFoundation returns null for bytes that do not fit the encoding, and a null key must
        // not reach the dictionary.
        if (!key.object) throw std::runtime_error("a key that is not UTF-8");
        Ref v(parseNode(value, depth + 1));
        CFDictionarySetValue(static_cast<CFMutableDictionaryRef>(const_cast<void*>(dict.object)), key.object, v.object);
        // Steps onto the value, so that the loop's own step reaches the next key. Without it, the
        // value just read would be taken for a key and refused.
        child = value;
    }
    return dict.release();
}

CFTypeRef parseNode(const pugi::xml_node& node, int depth) {
    // Depth 64 still parses and 65 is refused. Each level uses stack, so without a limit a small
    // file of nested arrays could exhaust it.
    if (depth > 64) throw std::runtime_error("nested too deeply");
    const std::string name = node.name();
    if (name == "dict") return parseDict(node, depth);
    if (name == "array") {
        Ref array(CFArrayCreateMutable(nullptr, 0, &kCFTypeArrayCallBacks));
        for (pugi::xml_node child = node.first_child(); child; child = child.next_sibling()) {
            if (child.type() != pugi::node_element) continue;
            Ref v(parseNode(child, depth + 1));
            // The array retains what it is given. If a later child throws, releasing the array
            // also lets go of the items added so far.
            CFArrayAppendValue(static_cast<CFMutableArrayRef>(const_cast<void*>(array.object)), v.object);
        }
        return array.release();
    }
    if (name == "string") {
        // The reader lets "&#1;" and raw control bytes through; XML 1.0 does not, nor does the writer.
        if (!xmlCanHold(node.child_value())) throw std::runtime_error("a <string> with a character XML does not allow");
        CFStringRef s = CFStringCreateWithCString(nullptr, node.child_value(), kCFStringEncodingUTF8);
        if (!s) throw std::runtime_error("a <string> that is not UTF-8");
        return s;
    }
    if (name == "integer") {
        const char* text = node.child_value();
        char* end = nullptr;
        // strtoll signals overflow through errno but does not clear it on success, so an old
        // ERANGE would make a good number fail.
        errno = 0;
        const long long v = std::strtoll(text, &end, 10);
        // Digits must have been read and nothing may follow them: "12" passes, while an empty text
        // and "12a" do not. 9223372036854775808, one past the largest value, fails by ERANGE.
        if (end == text || *end != '\0' || errno == ERANGE)
            throw std::runtime_error(std::string("<integer> \"") + text + "\" is not a whole number");
        return CFNumberCreate(nullptr, kCFNumberSInt64Type, &v);
    }
    if (name == "real") {
        const char* text = node.child_value();
        char* end = nullptr;
        const double v = std::strtod(text, &end);
        // The same test of the end as for integers: "0.5" and "1e3" pass, "0.5dB" does not.
        if (end == text || *end != '\0')
            throw std::runtime_error(std::string("<real> \"") + text + "\" is not a number");
        return CFNumberCreate(nullptr, kCFNumberFloat64Type, &v);
    }
    // The boolean constants are shared objects; they are retained because the caller releases
    // whatever it gets.
    if (name == "true") return CFRetain(kCFBooleanTrue);
    if (name == "false") return CFRetain(kCFBooleanFalse);
    if (name == "data") {
        // The text still has the tabs and line breaks that writeNode puts between lines of base64.
        const std::optional<std::string> bytes = velmora::client::base64Decode(node.child_value());
        if (!bytes) throw std::runtime_error("<data> is not valid base64");
        return CFDataCreate(nullptr, reinterpret_cast<const UInt8*>(bytes->data()),
                            static_cast<CFIndex>(bytes->size()));
    }
    // A date ends here too: property lists can have them, but neither direction handles one.
    throw std::runtime_error("unexpected <" + name + ">");
}

void writeNode(std::ostringstream& out, CFTypeRef object, int indent);

void writeIndent(std::ostringstream& out, int indent) { out << std::string(static_cast<size_t>(indent), '\t'); }

// Tab, line feed and carriage return go as character references: a reader turns a raw CR LF
// into LF, and may drop text that is only white space.
std::string escaped(const std::string& s) {
    // forWriting has already replaced a preset name of this kind; in another string or key it
    // stops the write.
    if (!xmlCanHold(s)) throw std::runtime_error("a string with a control character that XML cannot hold");
    std::string out;
    // Going byte by byte suits UTF-8: the bytes of a multi-byte character are 0x80 or above, so
    // none of them matches these ASCII cases.
    for (char c : s) {
        switch (c) {
        case '&': out += "&amp;"; break;
        case '<': out += "&lt;"; break;
        case '>': out += "&gt;"; break;
        case '\t': out += "&#9;"; break;
        case '\n': out += "&#10;"; break;
        case '\r': out += "&#13;"; break;
        default: out += c;
        }
    }
    return out;
}

// Writes one object with everything in it, starting at the given indent and ending with a line
// break. The object must not be null, since its type is asked for first.
void writeNode(std::ostringstream& out, CFTypeRef object, int indent) {
    const CFTypeID type = CFGetTypeID(object);
    writeIndent(out, indent);
    if (type == CFDictionaryGetTypeID()) {
        const auto dict = static_cast<CFDictionaryRef>(object);
        const CFIndex count = CFDictionaryGetCount(dict);
        std::vector<const void*> keys(static_cast<size_t>(count)), values(static_cast<size_t>(count));
        // These pointers are borrowed from the dictionary, so nothing here is released.
        CFDictionaryGetKeysAndValues(dict, keys.data(), values.data());
        // Keys in sorted order, as macOS writes them.
        std::vector<std::pair<std::string, const void*>> entries;
        // A key that is not a string has no form in a property list, so its entry is left out.
        for (CFIndex i = 0; i < count; ++i)
            if (CFGetTypeID(keys[i]) == CFStringGetTypeID())
                entries.emplace_back(zam::platform::utf8(static_cast<CFStringRef>(keys[i])), values[i]);
        // Compares UTF-8 bytes, so capitals sort before small letters. The dictionary's own order
        // is unspecified; sorting makes equal states give equal text.
        std::sort(entries.begin(), entries.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
        out << "<dict>\n";
        for (const auto& [key, value] : entries) {
            writeIndent(out, indent + 1);
            out << "<key>" << escaped(key) << "</key>\n";
            writeNode(out, value, indent + 1);
        }
        writeIndent(out, indent);
        out << "</dict>\n";
    } else if (type == CFArrayGetTypeID()) {
        const auto array = static_cast<CFArrayRef>(object);
        out << "<array>\n";
        for (CFIndex i = 0; i < CFArrayGetCount(array); ++i)
            writeNode(out, CFArrayGetValueAtIndex(array, i), indent + 1);
        writeIndent(out, indent);
        out << "</array>\n";
    } else if (type == CFStringGetTypeID()) {
        out << "<string>" << escaped(zam::platform::utf8(static_cast<CFStringRef>(object))) << "</string>\n";
    } else if (type == CFNumberGetTypeID()) {
        const auto number = static_cast<CFNumberRef>(object);
        // The kind of number has to survive, because checkStateFits refuses a version or component
        // code that is stored as a float.
        if (CFNumberIsFloatType(number)) {
            double v = 0;
            CFNumberGetValue(number, kCFNumberFloat64Type, &v);
            std::ostringstream text;
            // 17 significant digits bring every finite double back unchanged; the default of 6
            // would turn 0.123456789 into 0.123457. A whole value such as 7.0 is written as 7 and
            // is still a real by its element.
            text.precision(17);
            text << v;
            out << "<real>" << text.str() << "</real>\n";
        } else {
            long long v = 0;
            CFNumberGetValue(number, kCFNumberSInt64Type, &v);
            out << "<integer>" << v << "</integer>\n";
        }
    } else if (type == CFBooleanGetTypeID()) {
        out << (CFBooleanGetValue(static_cast<CFBooleanRef>(object)) ? "<true/>\n" : "<false/>\n");
    } else if (type == CFDataGetTypeID()) {
        const auto data = static_cast<CFDataRef>(object);
        out << "<data>\n";
        const std::string text =
            velmora::client::base64Encode(CFDataGetBytePtr(data), static_cast<size_t>(CFDataGetLength(data)));
        // Lines have 68 characters and the last may be shorter: 100 bytes encode to 136
        // characters, which is two full lines. Empty data writes no line.
        for (size_t at = 0; at < text.size(); at += 68) {
            writeIndent(out, indent);
            out << text.substr(at, 68) << "\n";
        }
        writeIndent(out, indent);
        out << "</data>\n";
    } else {
        throw std::runtime_error("a value that a property list cannot hold");
    }
}

}  // namespace

CFPropertyListRef parsePropertyList(const std::string& xml) {
    pugi::xml_document doc;
    // A <string> of white space alone is text like any other.
    const pugi::xml_parse_result parsed =
        doc.load_buffer(xml.data(), xml.size(), pugi::parse_default | pugi::parse_ws_pcdata_single);
    if (!parsed) throw std::runtime_error(std::string("not XML: ") + parsed.description());
    const pugi::xml_node plist = doc.child("plist");
    if (!plist) throw std::runtime_error("not a property list (no <plist>)");
    // Anything under plist that is not an element is passed over, and whatever follows the first
    // element is not read.
    pugi::xml_node top = plist.first_child();
    while (top && top.type() != pugi::node_element) top = top.next_sibling();
    if (!top) throw std::runtime_error("an empty property list");
    return parseNode(top, 0);
}

// Builds the whole text in memory, so a value that cannot be written throws before writePresetFile
// starts on the file.
std::string serializePropertyList(CFPropertyListRef list) {
    std::ostringstream out;
    out << "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
           "<!DOCTYPE plist PUBLIC \"-//Apple//DTD PLIST 1.0//EN\" "
           "\"http://www.apple.com/DTDs/PropertyList-1.0.dtd\">\n"
           "<plist version=\"1.0\">\n";
    writeNode(out, list, 0);
    out << "</plist>\n";
    return out.str();
}

}  // namespace velmora::host
