#include "lv2/Identity.h"
#include "lv2/PortPlan.h"
#include "lv2/ttl/TtlFiles.h"
#include "lv2/ttl/Turtle.h"

namespace velmora_lv2 {

using namespace turtle;

void writePresets(std::ostream& out, const UnitTables& tables) {
    out << kPrefixes;
    for (const FactoryPreset& p : tables.presets) {
        out << iri(kPresetBase + slug(p.name)) << "\n    a pset:Preset ;\n    lv2:appliesTo " << iri(kStereoUri)
            << " , " << iri(kMonoUri) << " ;\n    rdfs:label " << quote(p.name) << " ;\n    lv2:port";
        bool first = true;
        for (size_t i = 0; i < tables.parameters.size(); ++i) {
            if (isMeter(tables.parameters[i])) continue;
            out << (first ? " [\n" : " , [\n") << "        lv2:symbol "
                << quote(symbolFor(tables.parameters[i].name)) << " ;\n        pset:value " << decimal(p.values[i])
                << "\n    ]";
            first = false;
        }
        out << " .\n\n";
    }
}

}  // namespace velmora_lv2
