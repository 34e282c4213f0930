/*
 * Turns text into JSON and back; text that is damaged or nested too deeply gives nullopt instead
 * of an exception.
 */
#include "ui/JsonText.h"

namespace zam::ui {

namespace {
struct TooDeep {};
}  // namespace

std::optional<nlohmann::json> parseJson(std::string_view text, int maxDepth)
{
    try {
        auto guard = [maxDepth](int depth, nlohmann::json::parse_event_t, nlohmann::json&) {
            // Returning false would only drop this value and parse on; throwing ends the parse at
            // once.
            if (depth > maxDepth) throw TooDeep{};
            return true;
        };
        nlohmann::json value = nlohmann::json::parse(text.begin(), text.end(), guard);
        if (value.is_discarded()) return std::nullopt;
        return value;
    } catch (...) {
        return std::nullopt;
    }
}

std::string dumpJson(const nlohmann::json& value)
{
    // Invalid UTF-8 is replaced, since the default handler would throw.
    return value.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
}

}  // namespace zam::ui
