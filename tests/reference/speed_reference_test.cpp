// The exchange-speed reference's rows, built from the meter preset table.
#include <gtest/gtest.h>

#include <algorithm>

#include "core/reference/speed_reference.h"
#include "core/settings/presets.h"

namespace tolva {
namespace {

// Linear search by exact name; the pointer it returns points into rows, so it stays usable only
// while that vector is alive and unchanged, and it is nullptr when no row has the name.
const SpeedReferenceRow* Find(const std::vector<SpeedReferenceRow>& rows, const std::string& name) {
  auto it = std::find_if(rows.begin(), rows.end(), [&](const SpeedReferenceRow& r) { return r.name == name; });
  return it == rows.end() ? nullptr : &*it;
}

TEST(SpeedReference, ListsEveryNamedMeterOnceInTableOrder) {
  // The table is filled before PresetTable and PresetCount are read; the rows are built from
  // whatever the table holds at that moment.
  FillPresetTable();
  const auto rows = SpeedReferenceRows(PresetTable, PresetCount);
  // Entries 2..55 are meters; "СПТ-941" appears twice in the table.
  ASSERT_EQ(rows.size(), 53u);
  EXPECT_EQ(rows.front().name, "КМ-5 (РМ-5)");
  EXPECT_EQ(rows.back().name, "Взлет ТСР-026М");
  EXPECT_EQ(Find(rows, "По умолчанию"), nullptr);
  EXPECT_EQ(Find(rows, "Расширенные настройки"), nullptr);
  EXPECT_EQ(std::count_if(rows.begin(), rows.end(), [](const auto& r) { return r.name == "СПТ-941"; }), 1);
  // Table order: the second "СПТ-941" adds nothing, "СПТ-944" follows "ТЭМ-116".
  auto index = [&](const char* name) { return Find(rows, name) - rows.data(); };
  EXPECT_EQ(index("СПТ-944"), index("ТЭМ-116") + 1);
}

TEST(SpeedReference, DecodesTheLineSettings) {
  FillPresetTable();
  const auto rows = SpeedReferenceRows(PresetTable, PresetCount);
  struct Case {
    const char* name;
    const char* speed;
    const char* bits;
    const char* stop;
    const char* parity;
  };
  // Together these rows cover each of the three parity words and speeds from 1200 to 115200.
  const Case cases[] = {
      {"КМ-5 (РМ-5)", "9600", "8", "1", "None"},
      {"ТЭМ-104", "57600", "8", "1", "None"},
      {"SA94/2(M)", "2400", "8", "1", "Even"},
      {"Энергомера СЭ303", "9600", "7", "1", "Even"},
      {"«ТОЛВА» S52/S53", "115200", "8", "1", "None"},
      {"Dymetic 5102", "1200", "8", "1", "None"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const SpeedReferenceRow* row = Find(rows, c.name);
    ASSERT_NE(row, nullptr);
    EXPECT_EQ(row->speed, c.speed);
    EXPECT_EQ(row->dataBits, c.bits);
    EXPECT_EQ(row->stopBits, c.stop);
    EXPECT_EQ(row->parity, c.parity);
  }
}

TEST(SpeedReference, SameNameTwiceKeepsTheFirstValues) {
  // The hand-built table puts two entries with the same name at 2 and 3, one other meter, and the
  // advanced-settings entry, which produces no row; so the six entries give two rows.
  TSetDevice table{};
  table[2] = {"Счётчик", 5, 9600, 1, 0, 0, 200, 5000};
  table[3] = {"Счётчик", 3, 2400, 0, 1, 2, 200, 5000};
  table[4] = {"Другой", 1, 600, 1, 1, 1, 200, 5000};
  table[5] = {"Расширенные настройки", 5, 9600, 1, 0, 0, 200, 5000};
  const auto rows = SpeedReferenceRows(table, 6);
  ASSERT_EQ(rows.size(), 2u);
  // These are the values of table[2], not table[3], because the first entry under a name wins.
  EXPECT_EQ(rows[0].speed, "9600");
  EXPECT_EQ(rows[0].parity, "None");
  EXPECT_EQ(rows[1].name, "Другой");
  EXPECT_EQ(rows[1].stopBits, "2");
  EXPECT_EQ(rows[1].parity, "Odd");

  std::vector<SpeedReferenceRow> grid = rows;
  // AddSpeedReferenceRow returns false for a row whose name is already in the grid and leaves the
  // grid untouched.
  EXPECT_FALSE(AddSpeedReferenceRow(grid, rows[1]));
  EXPECT_EQ(grid.size(), 2u);
}

TEST(SpeedReference, ParityWordOfAnUnknownLetterIsEmpty) {
  // The mapping is case-sensitive: only the lower-case letters n, o and e give a word, and
  // upper-case "N" gives the same empty string as an unknown letter.
  EXPECT_EQ(ParityWord("n"), "None");
  EXPECT_EQ(ParityWord("o"), "Odd");
  EXPECT_EQ(ParityWord("e"), "Even");
  EXPECT_EQ(ParityWord("N"), "");
  EXPECT_EQ(ParityWord("x"), "");
}

}  // namespace
}  // namespace tolva
