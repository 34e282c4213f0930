/*
 * Carries the unit's state to and from the host's LV2 state store. Saving first sends pending port
 * values to the unit, then reads its state and stores the blob and the name under their own keys.
 * Restoring collects both, hands them to the unit in one call and then marks the ports' present
 * values as sent, so that the next run does not put them over the restored ones.
 */
#include "lv2/StateExtension.h"

#include <lv2/atom/atom.h>

#include <optional>
#include <string>

#include "client/HostUnit.h"
#include "lv2/Identity.h"
#include "lv2/Instance.h"
#include "wrapper/SavedState.h"

namespace velmora::lv2 {

namespace {

struct Uris {
    LV2_URID parameters, name, chunk, string;
};

Uris mapUris(LV2_URID_Map* map) {
    return {map->map(map->handle, kStateParameters), map->map(map->handle, kStateName),
            map->map(map->handle, LV2_ATOM__Chunk), map->map(map->handle, LV2_ATOM__String)};
}

LV2_State_Status save(LV2_Handle handle, LV2_State_Store_Function store, LV2_State_Handle state, uint32_t,
                      const LV2_Feature* const*) {
    auto* self = static_cast<Instance*>(handle);
    LV2_URID_Map* map = self->features().map;
    if (!map) return LV2_STATE_ERR_NO_FEATURE;
    const Uris uris = mapUris(map);
    // Values the host wrote since the last run belong to the state it asks for now.
    self->sendChangedControls();
    const std::optional<velmora::wrapper::SavedState> saved = velmora::wrapper::readSavedState(self->unit());
    if (!saved) return LV2_STATE_ERR_UNKNOWN;
    LV2_State_Status status = LV2_STATE_SUCCESS;
    // Tells the host that the values are plain bytes it may copy and may move to another machine.
    const uint32_t flags = LV2_STATE_IS_POD | LV2_STATE_IS_PORTABLE;
    if (saved->parameters)
        status = store(state, uris.parameters, saved->parameters->data(), saved->parameters->size(), uris.chunk, flags);
    // The size counts the closing null, so "Warm" is stored as 5 bytes. A failed blob store skips
    // the name and its status is returned.
    if (status == LV2_STATE_SUCCESS && saved->name)
        status = store(state, uris.name, saved->name->c_str(), saved->name->size() + 1, uris.string, flags);
    return status;
}

LV2_State_Status restore(LV2_Handle handle, LV2_State_Retrieve_Function retrieve, LV2_State_Handle state, uint32_t,
                         const LV2_Feature* const*) {
    auto* self = static_cast<Instance*>(handle);
    LV2_URID_Map* map = self->features().map;
    if (!map) return LV2_STATE_ERR_NO_FEATURE;
    const Uris uris = mapUris(map);
    velmora::wrapper::SavedState next;
    size_t size = 0;
    uint32_t type = 0, flags = 0;
    const void* blob = retrieve(state, uris.parameters, &size, &type, &flags);
    if (blob && type == uris.chunk) next.parameters = std::string(static_cast<const char*>(blob), size);
    const void* text = retrieve(state, uris.name, &size, &type, &flags);
    // Takes the name only if it ends in a null, which is dropped: 5 stored bytes give back "Warm".
    // Testing the size first keeps size - 1 from wrapping at zero.
    if (text && type == uris.string && size > 0 && static_cast<const char*>(text)[size - 1] == '\0')
        next.name = std::string(static_cast<const char*>(text), size - 1);
    const OSStatus result = velmora::wrapper::restoreSavedState(self->unit(), next);
    if (result != noErr) return LV2_STATE_ERR_UNKNOWN;
    // Reached only on success; after a failed restore, port changes not yet sent still go to the
    // unit.
    self->keepPortsAsSent();
    return LV2_STATE_SUCCESS;
}

const LV2_State_Interface kInterface = {&save, &restore};

}  // namespace

const LV2_State_Interface* stateInterface() { return &kInterface; }

}  // namespace velmora::lv2
