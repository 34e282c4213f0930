#pragma once

#include <optional>
#include <string>

#include "platform/AudioUnitTypes.h"

namespace velmora::client {

// A plug-in bundle opened as a host opens it: its Info.plist names the component and the
// factory function, the executable is loaded with dlopen.
class Bundle {
  public:
    // Opens the bundle folder at `path`. Throws std::runtime_error on failure.
    static Bundle open(const std::string& path);

    Bundle(Bundle&& other) noexcept;
    Bundle& operator=(Bundle&&) = delete;
    ~Bundle();

    const std::string& path() const { return path_; }
    const std::string& name() const { return name_; }
    const AudioComponentDescription& description() const { return desc_; }
    AudioComponentFactoryFunction factory() const { return factory_; }

  private:
    Bundle() = default;
    std::string path_;
    std::string name_;
    AudioComponentDescription desc_{};
    AudioComponentFactoryFunction factory_ = nullptr;
    void* handle_ = nullptr;
};

// Four-character code from its text ("aufx"), or nullopt.
std::optional<OSType> fourCharCode(const std::string& text);
std::string fourCharText(OSType code);

}  // namespace velmora::client
