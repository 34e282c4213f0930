#include <string>
#include <vector>

#include "lv2/Identity.h"
#include "lv2/PortPlan.h"
#include "lv2/ttl/TtlFiles.h"
#include "lv2/ttl/Turtle.h"

namespace velmora::lv2 {

using namespace turtle;

namespace {

// LV2 units for the Audio Unit parameter units that have one.
const char* lv2Unit(AudioUnitParameterUnit unit) {
    switch (unit) {
    case kAudioUnitParameterUnit_Decibels: return "units:db";
    case kAudioUnitParameterUnit_Hertz: return "units:hz";
    case kAudioUnitParameterUnit_Percent: return "units:pc";
    case kAudioUnitParameterUnit_Seconds: return "units:s";
    case kAudioUnitParameterUnit_Milliseconds: return "units:ms";
    case kAudioUnitParameterUnit_Cents: return "units:cent";
    case kAudioUnitParameterUnit_RelativeSemiTones: return "units:semitone12TET";
    case kAudioUnitParameterUnit_BPM: return "units:bpm";
    case kAudioUnitParameterUnit_Degrees: return "units:degree";
    case kAudioUnitParameterUnit_MIDINoteNumber: return "units:midiNote";
    default: return nullptr;
    }
}

// LV2 roles a parameter plays, by its name on the unit: POWER is the plug-in's own bypass, so
// hosts' bypass switches use it and keep the plug-in's click-free crossfade.
struct Designation {
    const char* parameter;
    const char* role;
};
constexpr Designation kDesignations[] = {{"POWER", "lv2:enabled"}};

const char* designationOf(const velmora::client::ParameterDescription& p) {
    for (const Designation& d : kDesignations)
        if (p.name == d.parameter) return d.role;
    return nullptr;
}

// An indexed parameter that is only "Off" or "On" is a switch, not a choice of two.
bool isSwitch(const velmora::client::ParameterDescription& p) {
    return p.info.unit == kAudioUnitParameterUnit_Boolean ||
           (p.info.unit == kAudioUnitParameterUnit_Indexed && p.info.minValue == 0.0f && p.info.maxValue == 1.0f &&
            p.valueNames == std::vector<std::string>{"Off", "On"});
}

void writeControl(std::ostream& out, const Port& port, size_t index, const velmora::client::ParameterDescription& p) {
    const AudioUnitParameterInfo& info = p.info;
    out << "        a " << (port.kind == Port::Kind::ControlOut ? "lv2:OutputPort" : "lv2:InputPort")
        << " , lv2:ControlPort ;\n        lv2:index " << index << " ;\n";
    out << "        lv2:symbol " << quote(port.symbol) << " ;\n        lv2:name " << quote(port.name) << " ;\n";
    out << "        lv2:default " << decimal(info.defaultValue) << " ;\n        lv2:minimum " << decimal(info.minValue)
        << " ;\n        lv2:maximum " << decimal(info.maxValue);
    if (const char* u = lv2Unit(info.unit)) out << " ;\n        units:unit " << u;
    if (const char* role = designationOf(p)) out << " ;\n        lv2:designation " << role;
    if (isSwitch(p))
        out << " ;\n        lv2:portProperty lv2:toggled";
    else if (info.unit == kAudioUnitParameterUnit_Indexed)
        out << " ;\n        lv2:portProperty lv2:integer , lv2:enumeration";
    // Value names count from the minimum, as hosts of the unit read them.
    for (size_t i = 0; i < p.valueNames.size(); ++i)
        out << (i == 0 ? " ;\n        lv2:scalePoint " : " , ") << "[ rdfs:label " << quote(p.valueNames[i])
            << " ; rdf:value " << decimal(info.minValue + static_cast<float>(i)) << " ]";
}

void writeAudio(std::ostream& out, const Port& port, size_t index) {
    out << "        a " << (port.kind == Port::Kind::AudioOut ? "lv2:OutputPort" : "lv2:InputPort")
        << " , lv2:AudioPort ;\n        lv2:index " << index << " ;\n";
    out << "        lv2:symbol " << quote(port.symbol) << " ;\n        lv2:name " << quote(port.name);
}

// Both plug-ins belong to one project, which names the maker, the homepage and the terms;
// hosts read the maker through the project when a plug-in names none.
void writeProject(std::ostream& out, const UnitTables& t) {
    out << iri(kMaintainerUri) << "\n    a foaf:Person ;\n    foaf:name " << quote(t.maker.empty() ? t.name : t.maker)
        << " ;\n    foaf:mbox " << iri(kMaintainerMail) << " ;\n    foaf:homepage " << iri(kMaintainerUri) << " .\n\n";
    out << iri(kBaseUri) << "\n    a doap:Project ;\n    doap:name " << quote(t.name) << " ;\n    doap:homepage "
        << iri(kHomepage) << " ;\n    doap:maintainer " << iri(kMaintainerUri) << " ;\n    doap:license "
        << iri(kLicenseUri) << " .\n\n";
}

// The keys of the plug-in's saved state, which presets carry too.
void writeStateKeys(std::ostream& out) {
    out << iri(kStateParameters)
        << "\n    a rdf:Property ;\n    rdfs:label \"parameter data\" ;\n"
           "    rdfs:comment \"The unit's saved parameters, as its ClassInfo data.\" .\n\n";
    out << iri(kStateName)
        << "\n    a rdf:Property ;\n    rdfs:label \"preset name\" ;\n"
           "    rdfs:comment \"The name of the unit's present preset.\" .\n\n";
}

void writePlugin(std::ostream& out, const UnitTables& t, unsigned channels, bool withUi) {
    const PortPlan plan = planPorts(t.parameters, channels);
    out << iri(pluginUri(channels)) << "\n    a lv2:Plugin , lv2:SimulatorPlugin ;\n";
    out << "    doap:name " << quote(channels == 1 ? t.name + " Mono" : t.name) << " ;\n";
    out << "    lv2:project " << iri(kBaseUri) << " ;\n";
    // Hosts and linters read the licence from the plug-in itself, not through its project.
    out << "    doap:license " << iri(kLicenseUri) << " ;\n";
    out << "    lv2:minorVersion " << t.version.minor << " ;\n    lv2:microVersion " << t.version.micro << " ;\n";
    out << "    lv2:optionalFeature lv2:hardRTCapable , urid:map , opts:options ;\n";
    out << "    opts:supportedOption bufsz:maxBlockLength ;\n";
    out << "    lv2:extensionData state:interface ;\n";
    if (withUi) out << "    ui:ui " << iri(kUiUri) << " ;\n";
    out << "    lv2:port";
    for (size_t i = 0; i < plan.ports.size(); ++i) {
        const Port& port = plan.ports[i];
        out << (i == 0 ? " [\n" : " , [\n");
        if (port.kind == Port::Kind::AudioIn || port.kind == Port::Kind::AudioOut)
            writeAudio(out, port, i);
        else
            writeControl(out, port, i, t.parameters[i]);
        out << "\n    ]";
    }
    out << " .\n\n";
}

// The UI is told METER by the host: one notification per plug-in.
void writeUi(std::ostream& out, const UnitTables& t) {
    out << iri(kUiUri) << "\n    a ui:X11UI ;\n";
    out << "    lv2:requiredFeature ui:idleInterface ;\n";
    // Instance and data access let the editor share the preset's name with the plug-in.
    out << "    lv2:optionalFeature ui:parent , ui:resize , ui:touch ,\n"
           "        <http://lv2plug.in/ns/ext/instance-access> , <http://lv2plug.in/ns/ext/data-access> ;\n";
    out << "    lv2:extensionData ui:idleInterface , ui:resize";
    bool first = true;
    for (unsigned channels : {2u, 1u})
        for (const Port& port : planPorts(t.parameters, channels).ports) {
            if (port.kind != Port::Kind::ControlOut) continue;
            out << (first ? " ;\n    ui:portNotification " : " , ") << "[\n        ui:plugin "
                << iri(pluginUri(channels)) << " ;\n        lv2:symbol " << quote(port.symbol)
                << " ;\n        ui:protocol ui:floatProtocol\n    ]";
            first = false;
        }
    out << " .\n\n";
}

}  // namespace

void writePlugins(std::ostream& out, const UnitTables& tables, bool withUi) {
    out << kPrefixes;
    writeProject(out, tables);
    writeStateKeys(out);
    writePlugin(out, tables, 2, withUi);
    writePlugin(out, tables, 1, withUi);
    if (withUi) writeUi(out, tables);
}

}  // namespace velmora::lv2
