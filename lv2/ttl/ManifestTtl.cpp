/*
 * Writes the bundle's index: a short entry for each plug-in, the UI if wanted and each factory
 * preset, pointing to the file with the details.
 */
#include "lv2/Identity.h"
#include "lv2/ttl/TtlFiles.h"
#include "lv2/ttl/Turtle.h"

namespace velmora::lv2 {

using namespace turtle;

void writeManifest(std::ostream& out, const UnitTables& tables, bool withUi) {
    out << kPrefixes;
    for (unsigned channels : {2u, 1u})
        out << iri(pluginUri(channels)) << "\n    a lv2:Plugin ;\n    lv2:binary " << iri(kPluginBinary)
            << " ;\n    rdfs:seeAlso <velmora.ttl> .\n\n";
    if (withUi)
        out << iri(kUiUri) << "\n    a ui:X11UI ;\n    ui:binary " << iri(kUiBinary)
            << " ;\n    rdfs:seeAlso <velmora.ttl> .\n\n";
    // One entry serves both plug-ins, so a preset is listed once, under a URI ending in its name's
    // slug.
    for (const FactoryPreset& p : tables.presets)
        out << iri(kPresetBase + slug(p.name)) << "\n    a pset:Preset ;\n    lv2:appliesTo " << iri(kStereoUri)
            << " , " << iri(kMonoUri) << " ;\n    rdfs:seeAlso <presets.ttl> .\n\n";
}

}  // namespace velmora::lv2
