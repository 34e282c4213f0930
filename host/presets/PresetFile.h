#pragma once

#include <string>

#include "client/HostUnit.h"

namespace velmora::host {

// A saved-state dictionary held by this host (one reference, released on destruction).
class SavedState {
  public:
    explicit SavedState(CFPropertyListRef dict) : dict_(dict) {}
    ~SavedState();
    SavedState(SavedState&& other) noexcept : dict_(other.dict_) { other.dict_ = nullptr; }
    SavedState(const SavedState&) = delete;
    SavedState& operator=(const SavedState&) = delete;
    CFPropertyListRef get() const { return dict_; }

  private:
    CFPropertyListRef dict_;
};

// Reads an .aupreset file; throws std::runtime_error naming the file and the fault.
SavedState readPresetFile(const std::string& path);
// Writes atomically (temp file + rename); an existing file is replaced only when complete.
void writePresetFile(const std::string& path, const SavedState& state);

SavedState copyState(const velmora::client::HostUnit& unit);
// Throws std::runtime_error when the state is not one of this unit's (nothing changes then).
void restoreState(velmora::client::HostUnit& unit, const SavedState& state);
// A preset file read once, for restoring into any number of units (every file of a batch).
struct PresetFileState {
    std::string path;
    SavedState state;
};
PresetFileState loadPresetFile(const std::string& path);
// Restores what was read from the file; errors name the file.
void restorePresetFile(velmora::client::HostUnit& unit, const PresetFileState& file);
// Reads and restores a preset file; errors name the file.
void restorePresetFile(velmora::client::HostUnit& unit, const std::string& path);

}  // namespace velmora::host
