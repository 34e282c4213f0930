#pragma once

#include <optional>
#include <string>

#include "host/render/BatchPlan.h"
#include "client/Bundle.h"
#include "host/presets/PresetFile.h"
#include "host/render/Progress.h"
#include "host/render/ProcessOptions.h"

namespace velmora::host {

// Renders one job through a fresh instance of the bundle's unit, opened through its factory on the
// calling thread, with the state read from --state (when given: `state`, read once per run), the
// options' preset, settings, block size, bypass and output format; the output is written
// atomically. Returns the summary line, or nothing when the run was stopped first (the output is
// then as it was). Throws std::runtime_error naming what failed.
std::optional<std::string> renderFile(const velmora::client::Bundle& bundle, const RenderJob& job,
                                      const ProcessOptions& options, const PresetFileState* state,
                                      FileProgress& progress);

// Opens a unit and applies the state, preset and settings to it, so that a mistake in them is
// reported once rather than for every file of a batch.
void checkUnitChoices(const velmora::client::Bundle& bundle, const ProcessOptions& options,
                      const PresetFileState* state);

}  // namespace velmora::host
