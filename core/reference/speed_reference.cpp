/*
 * Builds the exchange-speed reference from the preset table. Each entry's speed, data-bit,
 * stop-bit and parity codes become display text through the port-code helpers. Rows are kept in
 * table order, and only the first entry of each name is kept.
 */
#include "core/reference/speed_reference.h"

#include <algorithm>

#include "core/settings/port_codes.h"

namespace tolva {

namespace {
// Entry 1 is "По умолчанию", not a meter.
constexpr int kFirstMeterEntry = 2;
}  // namespace

const std::vector<std::string>& SpeedReferenceTitles() {
  static const std::vector<std::string> titles{"Прибор учета", "Скорость обмена", "Биты данных", "Стоп-биты",
                                               "Чётность"};
  return titles;
}

std::string ParityWord(const std::string& letter) {
  if (letter == "n") return "None";
  if (letter == "o") return "Odd";
  if (letter == "e") return "Even";
  return "";
}

SpeedReferenceRow SpeedReferenceRowOf(const TStructSetDevice& entry) {
  SpeedReferenceRow row;
  row.name = entry.name;
  // A speed without a code is shown as the entry gives it.
  row.speed = std::to_string(entry.speedCode >= 0 ? IndexToSpeed(entry.speedCode) : entry.speed);
  row.dataBits = std::to_string(IndexToBits(entry.dataBitsCode));
  row.stopBits = std::to_string(IndexToStop(entry.stopBitsCode));
  // A negative parity code passes an empty letter, which gives an empty parity word.
  row.parity = ParityWord(entry.parityCode >= 0 ? IndexToParity(entry.parityCode) : "");
  return row;
}

bool AddSpeedReferenceRow(std::vector<SpeedReferenceRow>& rows, const SpeedReferenceRow& row) {
  // This is a linear search by exact name, so building n rows costs O(n²) comparisons.
  const bool listed =
      std::any_of(rows.begin(), rows.end(), [&](const SpeedReferenceRow& r) { return r.name == row.name; });
  if (!listed) rows.push_back(row);
  return !listed;
}

std::vector<SpeedReferenceRow> SpeedReferenceRows(const TSetDevice& table, int count) {
  std::vector<SpeedReferenceRow> rows;
  // The last entry taken is the smaller of count-2 and the table's last index. For example, count
  // 10 with 12 entries gives entries 2..8, while a table of 5 gives 2..4. A count below 4 gives no
  // rows.
  const int last = std::min(count - 2, static_cast<int>(table.size()) - 1);
  for (int index = kFirstMeterEntry; index <= last; ++index) AddSpeedReferenceRow(rows, SpeedReferenceRowOf(table[index]));
  return rows;
}

}  // namespace tolva
