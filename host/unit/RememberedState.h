#pragma once

#include <string>

#include "client/HostUnit.h"

namespace velmora::host {

// What `velmora live` keeps between runs: the unit's saved state (every setting and the
// preset's name) in one JSON file under the user's config folder, replaced atomically; a
// damaged file is read as nothing and kept aside when next written, as the editor's settings
// are.
class RememberedState {
  public:
    // "" leaves nothing remembered (no usable config folder).
    explicit RememberedState(std::string path);
    // <config>/zambro/velmora-live.json, from $XDG_CONFIG_HOME or the home folder.
    static std::string defaultPath();

    const std::string& path() const { return path_; }
    // Puts the remembered state into the unit. Returns a sentence for the user when there was
    // one but it could not be used (the unit then stays as it was), else "".
    std::string restore(velmora::client::HostUnit& unit);
    // Writes the unit's state when it differs from what was last read or written. Returns the
    // reason when it could not be written, else "".
    std::string save(const velmora::client::HostUnit& unit);

  private:
    std::string path_;
    std::string last_;  // the state text as the file holds it
};

}  // namespace velmora::host
