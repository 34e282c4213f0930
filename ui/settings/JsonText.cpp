#include "ui/settings/JsonText.h"

#include <vector>

namespace zam::ui {

namespace {

using Json = nlohmann::json;

// Builds the value from the parser's events, refusing to open a container beyond the depth
// bound. Every event does constant work, so parsing stays linear in the length of the text.
class BoundedBuilder final : public nlohmann::json_sax<Json> {
  public:
    explicit BoundedBuilder(int maxDepth) : maxDepth_(maxDepth) {}

    Json& result() { return root_; }

    bool null() override { return add(nullptr); }
    bool boolean(bool value) override { return add(value); }
    bool number_integer(number_integer_t value) override { return add(value); }
    bool number_unsigned(number_unsigned_t value) override { return add(value); }
    bool number_float(number_float_t value, const string_t&) override { return add(value); }
    bool string(string_t& value) override { return add(std::move(value)); }
    bool binary(binary_t&) override { return false; }  // JSON text has none

    bool start_object(std::size_t) override { return open(Json::object()); }
    bool key(string_t& name) override {
        key_ = std::move(name);
        return true;
    }
    bool end_object() override { return close(); }
    bool start_array(std::size_t) override { return open(Json::array()); }
    bool end_array() override { return close(); }

    bool parse_error(std::size_t, const std::string&, const Json::exception&) override { return false; }

  private:
    // Only the innermost open container ever grows, so the pointers to the outer ones stay valid.
    Json* place(Json&& value) {
        if (open_.empty()) {
            root_ = std::move(value);
            return &root_;
        }
        Json& parent = *open_.back();
        if (parent.is_array()) {
            parent.push_back(std::move(value));
            return &parent.back();
        }
        Json& member = parent[key_];  // a repeated key keeps its last value
        member = std::move(value);
        return &member;
    }

    bool add(Json&& value) {
        place(std::move(value));
        return true;
    }

    bool open(Json&& container) {
        if (static_cast<int>(open_.size()) >= maxDepth_) return false;
        open_.push_back(place(std::move(container)));
        return true;
    }

    bool close() {
        open_.pop_back();
        return true;
    }

    int maxDepth_;
    Json root_;
    std::vector<Json*> open_;
    std::string key_;
};

}  // namespace

std::optional<nlohmann::json> parseJson(std::string_view text, int maxDepth) {
    // The parser takes a NUL byte for the end of the text; valid JSON never contains one.
    if (text.find('\0') != std::string_view::npos) return std::nullopt;
    try {
        BoundedBuilder builder(maxDepth);
        if (!Json::sax_parse(text.begin(), text.end(), &builder)) return std::nullopt;
        return std::move(builder.result());
    } catch (...) {
        return std::nullopt;  // out of memory
    }
}

std::string dumpJson(const nlohmann::json& value) {
    return value.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
}

}  // namespace zam::ui
