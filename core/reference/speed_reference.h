#pragma once
// The exchange-speed reference: every named meter of the preset table with
// its serial-line settings, one row per meter name.

#include <string>
#include <vector>

#include "core/settings/presets.h"

namespace tolva {

struct SpeedReferenceRow {
  std::string name;
  std::string speed;     // bit/s
  std::string dataBits;  // "7" or "8"
  std::string stopBits;  // "1" or "2"
  std::string parity;    // "None", "Odd", "Even"
};

// The reference's column titles, left to right.
const std::vector<std::string>& SpeedReferenceTitles();

// "None", "Odd" or "Even" for the letters "n", "o", "e"; empty for any other.
std::string ParityWord(const std::string& letter);

// The row of one preset entry, decoded from its codes.
SpeedReferenceRow SpeedReferenceRowOf(const TStructSetDevice& entry);

// Adds row at the end unless a row of the same name is there already; true when added.
bool AddSpeedReferenceRow(std::vector<SpeedReferenceRow>& rows, const SpeedReferenceRow& row);

// The rows of the table's named meters in table order: entries 2 .. count-2,
// leaving out "По умолчанию" before them and "Расширенные настройки" after.
std::vector<SpeedReferenceRow> SpeedReferenceRows(const TSetDevice& table, int count);

}  // namespace tolva
