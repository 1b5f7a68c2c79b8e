#include "core/settings/startup_tables.h"

namespace tolva {

DefaultProfileRecord LoadStartupTables(const PresetListener& listener) {
  // An empty table holds only the prompt's slot.
  if (PresetCount <= 1) FillPresetTable();
  if (listener) {
    for (int index = 1; index < PresetCount; ++index) listener(PresetTable[index].name);
  }
  return LoadDefaultProfile();
}

}  // namespace tolva
