#pragma once

#include <ostream>

#include "lv2/ttl/UnitTables.h"

namespace velmora::lv2 {

// The three files of the bundle. `withUi` adds the X11 UI wherever it is named.
void writeManifest(std::ostream& out, const UnitTables& tables, bool withUi);
void writePlugins(std::ostream& out, const UnitTables& tables, bool withUi);
void writePresets(std::ostream& out, const UnitTables& tables);

}  // namespace velmora::lv2
