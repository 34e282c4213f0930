#pragma once

#include <string>

#include "platform/AudioUnitTypes.h"

namespace velmora::lv2 {

// Keeps the present preset's name the same on the plug-in's unit and the editor's, which no
// port can carry: a preset the host applies shows in the editor's header, and one chosen in
// the editor names the plug-in's saved state. Names only; the values travel through the ports.
// Runs on the host's UI thread, where the units' properties are read and set.
class PresetNameLink {
  public:
    // Shows the plug-in's present name in the editor at once.
    PresetNameLink(AudioUnit plugin, AudioUnit editor);
    // Carries a name that changed on one side to the other; the plug-in's side wins a tie.
    void sync();

  private:
    AudioUnit plugin_;
    AudioUnit editor_;
    std::string pluginName_, editorName_;  // as last seen on each side
};

}  // namespace velmora::lv2
