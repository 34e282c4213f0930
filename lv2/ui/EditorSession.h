#pragma once

#include <lv2/data-access/data-access.h>
#include <lv2/ui/ui.h>

#include <memory>
#include <string>
#include <vector>

#include "client/Bundle.h"
#include "client/ViewEntry.h"
#include "lv2/PortPlan.h"
#include "wrapper/Container.h"
#include "lv2/ui/PresetNameLink.h"
#include "lv2/ui/UnitProxy.h"
#include "platform/ParameterListeners.h"

namespace velmora::lv2 {

// What the UI takes from its host; only the write function is certain.
struct UiHost {
    LV2UI_Write_Function write = nullptr;
    LV2UI_Controller controller = nullptr;
    unsigned long parent = 0;              // 0: a top-level window
    const LV2UI_Resize* resize = nullptr;  // told the editor's size
    const LV2UI_Touch* touch = nullptr;    // told gestures
    // The plug-in instance and its extension data, where the host runs the UI in its process.
    LV2_Handle instance = nullptr;
    const LV2_Extension_Data_Feature* dataAccess = nullptr;
};

UiHost readUiFeatures(LV2UI_Write_Function write, LV2UI_Controller controller, const LV2_Feature* const* features);

// The product editor on the UI's own unit, kept in step with the plug-in through ports: the
// editor's changes (and the presets it chooses) are written to control ports, port events set
// the unit's parameters and METER. Everything runs on the host's UI thread.
class EditorSession {
  public:
    EditorSession(const std::string& componentPath, unsigned channels, const UiHost& host);  // throws
    ~EditorSession();
    EditorSession(const EditorSession&) = delete;
    EditorSession& operator=(const EditorSession&) = delete;

    unsigned long window() const;
    void portEvent(uint32_t port, uint32_t size, uint32_t format, const void* buffer);
    // 0 while the editor is open, 1 once its window has gone.
    int idle();
    // The editor's size follows its scale and drawer, so a host's size is answered with it.
    int hostResized(int width, int height);

  private:
    static void onEvent(void* self, void* object, const AudioUnitEvent* event, UInt64, AudioUnitParameterValue value);
    static void onResize(void* self, int width, int height);
    int portOf(AudioUnitParameterID id) const;

    UiHost host_;
    velmora::client::Bundle bundle_;
    PortPlan plan_;
    std::unique_ptr<UnitProxy> unit_;
    std::unique_ptr<velmora::client::ViewEntry> entry_;
    std::unique_ptr<velmora::wrapper::Container> container_;  // only when the host gives a parent window
    ZamEditorView* view_ = nullptr;
    AUEventListenerRef listener_ = nullptr;
    std::unique_ptr<PresetNameLink> presetName_;  // only with the plug-in's unit at hand
    bool closed_ = false;
};

}  // namespace velmora::lv2
