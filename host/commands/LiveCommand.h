#pragma once

#include <optional>
#include <string>
#include <vector>

namespace velmora::host {

struct LiveOptions {
    std::optional<std::string> bundlePath;
    std::optional<std::string> preset;
    std::vector<std::string> settings;  // "NAME=VALUE"
    std::optional<std::string> play;    // a file looped into the unit instead of the input ports
    std::optional<int> channels;        // 1 or 2; default 2, or the file's with --play
    std::string name = "velmora";       // the JACK client's name
    std::optional<std::string> server;  // the JACK server's name
    bool connect = false;               // to the system's capture and playback ports
    std::vector<std::string> from;      // ports connected into the inputs
    std::vector<std::string> to;        // ports the outputs are connected to
    bool noEditor = false;
    bool fresh = false;    // start from the defaults, not the remembered state
    bool remember = true;  // keep the state for the next run (`editor --play` does not)
};

// Runs the unit as a JACK client until its window is closed, Ctrl+C, SIGTERM or SIGHUP (status
// 0) or the JACK server goes away (status 1); returns the exit status.
int runLive(const LiveOptions& options);

}  // namespace velmora::host
