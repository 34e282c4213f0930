/*
 * Writes the factory presets as one Turtle document: the shared prefixes, then one subject for
 * each preset with its port values and saved state. Everything comes from the tables, so no unit
 * is touched here. Each piece leaves its last object unterminated, and the piece after it adds the
 * " ;" or the closing " .".
 */
#include "client/Base64.h"
#include "lv2/Identity.h"
#include "lv2/PortPlan.h"
#include "lv2/ttl/TtlFiles.h"
#include "lv2/ttl/Turtle.h"

namespace velmora::lv2 {

using namespace turtle;

namespace {

// What the plug-in's state interface would save for the preset, so a host restoring the
// preset through it brings the preset's name along with the values.
void writeState(std::ostream& out, const velmora::wrapper::SavedState& state) {
    // With neither part present nothing is written, and the caller's " ." then closes the port
    // list directly.
    if (!state.parameters && !state.name) return;
    out << " ;\n    state:state [";
    const char* separator = "\n        ";
    if (state.parameters) {
        out << separator << iri(kStateParameters) << " "
            << quote(velmora::client::base64Encode(reinterpret_cast<const unsigned char*>(state.parameters->data()),
                                                   state.parameters->size()))
            << "^^xsd:base64Binary";
        // Only a name that follows parameters needs the " ;"; a name on its own comes straight
        // after the "[".
        separator = " ;\n        ";
    }
    if (state.name) out << separator << iri(kStateName) << " " << quote(*state.name);
    out << "\n    ]";
}

}  // namespace

void writePresets(std::ostream& out, const UnitTables& tables) {
    out << kPrefixes;
    for (const FactoryPreset& p : tables.presets) {
        out << iri(kPresetBase + slug(p.name)) << "\n    a pset:Preset ;\n    lv2:appliesTo " << iri(kStereoUri)
            << " , " << iri(kMonoUri) << " ;\n    rdfs:label " << quote(p.name) << " ;\n    lv2:port";
        bool first = true;
        // The index serves both the parameters and p.values, so meters are skipped inside the loop
        // and not filtered out beforehand, which would shift the values.
        for (size_t i = 0; i < tables.parameters.size(); ++i) {
            if (isMeter(tables.parameters[i])) continue;
            // The ports form one object list, "lv2:port [ ... ] , [ ... ]", so a comma stands
            // before each one but the first.
            out << (first ? " [\n" : " , [\n") << "        lv2:symbol " << quote(symbolFor(tables.parameters[i].name))
                << " ;\n        pset:value " << decimal(p.values[i]) << "\n    ]";
            first = false;
        }
        writeState(out, p.state);
        out << " .\n\n";
    }
}

}  // namespace velmora::lv2
