#pragma once

#include <cstdint>

namespace zam {

// A MIDI event queued for the next render call, at a sample offset within it.
struct MIDIEvent {
    uint32_t offset = 0;
    uint8_t status = 0;
    uint8_t data1 = 0;  // masked to 7 bits
    uint8_t data2 = 0;  // masked to 7 bits
};

}  // namespace zam
