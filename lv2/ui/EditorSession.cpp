/*
 * Runs the editor on a unit of the UI's own and ties that unit to the host's ports. A change on
 * the unit arrives in onEvent and leaves through the host's write or touch function, while
 * portEvent takes host values the other way. The port plan translates between parameter ids and
 * port numbers in both directions. After construction the host's idle calls drive the editor and
 * the preset name link.
 */
#include "lv2/ui/EditorSession.h"

#include <lv2/instance-access/instance-access.h>

#include <cstring>
#include <stdexcept>

#include "client/HostUnit.h"
#include "lv2/Identity.h"
#include "wrapper/PinLibrary.h"
#include "lv2/UnitAccess.h"

namespace velmora::lv2 {

// A feature the host does not offer leaves its field at the default, which the session reads as
// absent.
UiHost readUiFeatures(LV2UI_Write_Function write, LV2UI_Controller controller, const LV2_Feature* const* features) {
    UiHost h{write, controller};
    // The feature array ends with a null pointer, and the array itself may be null.
    for (const LV2_Feature* const* f = features; f && *f; ++f) {
        const char* uri = (*f)->URI;
        if (!uri) continue;
        // For the parent feature the data pointer is itself the window id, not the address of one.
        if (!std::strcmp(uri, LV2_UI__parent))
            h.parent = reinterpret_cast<unsigned long>((*f)->data);
        else if (!std::strcmp(uri, LV2_UI__resize))
            h.resize = static_cast<const LV2UI_Resize*>((*f)->data);
        else if (!std::strcmp(uri, LV2_UI__touch))
            h.touch = static_cast<const LV2UI_Touch*>((*f)->data);
        else if (!std::strcmp(uri, LV2_INSTANCE_ACCESS_URI))
            h.instance = (*f)->data;
        else if (!std::strcmp(uri, LV2_DATA_ACCESS_URI))
            h.dataAccess = static_cast<const LV2_Extension_Data_Feature*>((*f)->data);
    }
    return h;
}

// The order matters: the plan needs the bundle, the listener needs the plan and the unit, and the
// view needs the unit and the container.
EditorSession::EditorSession(const std::string& componentPath, unsigned channels, const UiHost& host)
    : host_(host), bundle_(velmora::client::Bundle::open(componentPath)) {
    velmora::wrapper::pinLibraryOf(reinterpret_cast<const void*>(bundle_.factory()));
    // The ports are planned from a unit's parameter list, exactly as the plug-in plans them.
    plan_ = planPorts(velmora::client::HostUnit(bundle_).parameters(), channels);
    // The unit that supplied the parameter list was a temporary and is already gone; this one
    // lasts as long as the session.
    unit_ = std::make_unique<UnitProxy>(bundle_);
    entry_ = std::make_unique<velmora::client::ViewEntry>(unit_->handle());
    // Both features are needed: data access yields the function table, and the instance is the
    // argument for it. Without either one there is no name link, and the editor works through
    // ports alone.
    if (host.instance && host.dataAccess && host.dataAccess->data_access) {
        const auto* access = static_cast<const UnitAccess*>(host.dataAccess->data_access(kUnitAccessUri));
        if (AudioUnit plugin = access && access->unit ? access->unit(host.instance) : nullptr)
            presetName_ = std::make_unique<PresetNameLink>(plugin, unit_->handle());
    }

    // The zero interval and granularity ask for changes to be delivered without being held back or
    // merged.
    if (AUEventListenerCreate(&EditorSession::onEvent, this, nullptr, nullptr, 0, 0, &listener_) != noErr)
        throw std::runtime_error("cannot listen to the editor's unit");
    for (const Port& p : plan_.ports) {
        // Only control inputs are watched, since they are the ports the UI may write to.
        if (p.kind != Port::Kind::ControlIn) continue;
        for (AudioUnitEventType type :
             {kAudioUnitEvent_ParameterValueChange, kAudioUnitEvent_BeginParameterChangeGesture,
              kAudioUnitEvent_EndParameterChangeGesture}) {
            AudioUnitEvent e{};
            e.mEventType = type;
            e.mArgument.mParameter = {unit_->handle(), p.parameter, kAudioUnitScope_Global, 0};
            AUEventListenerAddEventType(listener_, this, &e);
        }
    }

    // The container comes before the view because its window is the view's parent. Without a host
    // parent the view gets 0.
    if (host.parent) container_ = std::make_unique<velmora::wrapper::Container>(host.parent);
    view_ = entry_->create(unit_->handle(), container_ ? container_->window() : 0);
    if (!view_) {
        // The destructor does not run when a constructor throws, so the raw listener is disposed
        // of by hand; the smart pointers clean up by themselves.
        AUListenerDispose(listener_);
        throw std::runtime_error("the editor could not open its window");
    }
    // The hook reports later changes; the size the editor opened with is passed on once by hand
    // below.
    entry_->setResizeHook(view_, &EditorSession::onResize, this);
    int w = 0, h = 0;
    entry_->size(view_, &w, &h);
    onResize(this, w, h);
}

// This body runs before the members are destroyed, so the view and the listener both go while the
// unit they refer to still exists.
EditorSession::~EditorSession() {
    if (view_) entry_->destroy(view_);
    container_.reset();  // after the editor's window inside it
    if (listener_) AUListenerDispose(listener_);
}

unsigned long EditorSession::window() const { return container_ ? container_->window() : entry_->window(view_); }

// The index in the plan is the LV2 port number. A parameter without a control input gives -1,
// which onEvent drops.
int EditorSession::portOf(AudioUnitParameterID id) const {
    for (size_t i = 0; i < plan_.ports.size(); ++i)
        if (plan_.ports[i].kind == Port::Kind::ControlIn && plan_.ports[i].parameter == id) return static_cast<int>(i);
    return -1;
}

// Reading the parameter member of the event is valid because the constructor registers parameter
// events only.
void EditorSession::onEvent(void* self, void*, const AudioUnitEvent* event, UInt64, AudioUnitParameterValue value) {
    auto* s = static_cast<EditorSession*>(self);
    const int port = s->portOf(event->mArgument.mParameter.mParameterID);
    if (port < 0) return;
    switch (event->mEventType) {
    case kAudioUnitEvent_ParameterValueChange:
        // Format 0 is LV2's plain float, so the size is that of one float, 4 bytes.
        s->host_.write(s->host_.controller, static_cast<uint32_t>(port), sizeof value, 0, &value);
        break;
    case kAudioUnitEvent_BeginParameterChangeGesture:
    case kAudioUnitEvent_EndParameterChangeGesture:
        // The last argument is true when a gesture begins and false when it ends.
        if (s->host_.touch)
            s->host_.touch->touch(s->host_.touch->handle, static_cast<uint32_t>(port),
                                  event->mEventType == kAudioUnitEvent_BeginParameterChangeGesture);
        break;
    default: break;
    }
}

void EditorSession::onResize(void* self, int width, int height) {
    auto* s = static_cast<EditorSession*>(self);
    // The container is fitted first, then the host is told. A size with a zero or negative side is
    // not sent to the host.
    if (s->container_) s->container_->resize(width, height);
    if (s->host_.resize && width > 0 && height > 0) s->host_.resize->ui_resize(s->host_.resize->handle, width, height);
}

void EditorSession::portEvent(uint32_t port, uint32_t size, uint32_t format, const void* buffer) {
    // Anything but one plain float for a planned port is ignored.
    if (format != 0 || size != sizeof(float) || !buffer || port >= plan_.ports.size()) return;
    const float value = *static_cast<const float*>(buffer);
    // A control input sets the unit's parameter and a control output feeds the meter; other kinds
    // of port fall through without effect.
    const Port& p = plan_.ports[port];
    // The selector itself announces nothing, so a value from the host is not written back.
    if (p.kind == Port::Kind::ControlIn)
        AudioUnitSetParameter(unit_->handle(), p.parameter, kAudioUnitScope_Global, 0, value, 0);
    else if (p.kind == Port::Kind::ControlOut)
        unit_->meterFromPlugin(p.parameter, value);
}

int EditorSession::idle() {
    // Once set, closed_ stays set, so a view whose window has gone is not polled again.
    if (closed_) return 1;
    // Comes before the editor's own turn, which then already sees a name carried over from the
    // plug-in.
    if (presetName_) presetName_->sync();
    if (entry_->idle(view_) < 0) closed_ = true;
    return closed_ ? 1 : 0;
}

// If the editor is 800 by 500 and the host reports 900 by 500, the host is sent 800 by 500 again.
// When it then reports 800 by 500 the sizes match and nothing more is sent, which ends the
// exchange.
int EditorSession::hostResized(int width, int height) {
    int w = 0, h = 0;
    entry_->size(view_, &w, &h);
    if (w != width || h != height) onResize(this, w, h);
    return 0;
}

}  // namespace velmora::lv2
