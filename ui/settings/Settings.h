#pragma once

#include <nlohmann/json.hpp>

#include <optional>
#include <string>
#include <vector>

namespace zam::ui {

// A key's new value; a null value removes the key.
struct SettingChange {
    std::string key;
    nlohmann::json value;
};

// The user preferences of the hosting program: one JSON object per host program in
// $XDG_CONFIG_HOME (or ~/.config)/zambro/<program>.json. Every write re-reads the file and
// replaces it atomically, so editors in one or several processes never tear it; a corrupt
// file (or one over 1 MiB) reads as empty and is kept aside rather than destroyed, and a
// FIFO, device or socket in its place reads as empty and is left alone. A missing key reads
// as false, 0 or nothing.
class Settings {
  public:
    static Settings& shared();
    // For tests and tools: a store over an explicit file.
    explicit Settings(std::string path);

    bool getBool(const std::string& key) const;
    double getDouble(const std::string& key) const;
    std::optional<std::string> getString(const std::string& key) const;
    // Any stored JSON value, or null when absent.
    nlohmann::json get(const std::string& key) const;

    void setBool(const std::string& key, bool value);
    void setDouble(const std::string& key, double value);
    void setString(const std::string& key, const std::string& value);
    void set(const std::string& key, const nlohmann::json& value);
    void remove(const std::string& key);
    // All changes in one replacement of the file: no reader or other writer ever sees some of
    // them without the others.
    void apply(const std::vector<SettingChange>& changes);

    const std::string& path() const { return path_; }

  private:
    std::string path_;
};

}  // namespace zam::ui
