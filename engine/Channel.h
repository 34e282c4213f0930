#pragma once

namespace velmora {

// One channel's filter and envelope states, carried from block to block.
struct Channel {
    double lowState[2] = {};
    double midState[2] = {};
    double highState[2] = {};
    double shelfState = 0.0;
    double env[4] = {};  // reduction fraction per band, 0..1
    // subsonic2, subsonic1, topCut, emphasis, detectorHp; the four first-order sections
    // keep their state in [k][0] ([k][1] stays 0).
    double filterState[5][2] = {};
    double grDb = 0.0;

    // Sets every value below 1e-18 in magnitude to exactly 0.
    void flush();
};

}  // namespace velmora
