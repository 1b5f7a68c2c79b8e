/*
 * Checks the program-wide preset table. FillPresetTable loads the built-in meter presets into
 * entries 1 to 56, leaves entry 0 empty for the list prompt and reports each name to an optional
 * listener. AddPreset appends entries after them until kPresetCapacity is reached. The tests also
 * cover the meter list built from the table, PortSettingsString, which turns list choices and a
 * preset's timings into a port line, and PresetOfPort, which finds the preset a read port matches.
 * Because the table is shared, each fixture test refills it at both ends.
 */
#include "core/settings/presets.h"

#include "core/settings/port_line.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

namespace tolva {
namespace {

// The table is program-wide: every test starts from, and leaves, a freshly filled one.
class PresetTableTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The listener collects the names, so the order test can compare them with the table.
    FillPresetTable([this](const std::string& name) { listed_.push_back(name); });
  }
  // Refilling without a listener drops any presets a test added, so the next test finds only the
  // built-ins.
  void TearDown() override { FillPresetTable(); }

  std::vector<std::string> listed_;
};

TEST_F(PresetTableTest, StartUpFillsPresetsOneToFiftySixAndLeavesEntryZeroEmpty) {
  // PresetCount includes the empty entry 0: 56 built-ins plus the prompt make 57, and
  // ManualPresetIndex is 56 at this point.
  EXPECT_EQ(PresetCount, 57);
  EXPECT_EQ(ManualPresetIndex(), 56);
  const TStructSetDevice& prompt = PresetTable[0];
  EXPECT_TRUE(prompt.name.empty());
  EXPECT_EQ(prompt.speed, 0);
  EXPECT_EQ(prompt.interval, 0);
  // Every entry from the count up to the capacity stays empty.
  for (int index = 57; index < kPresetCapacity; ++index) {
    EXPECT_TRUE(PresetTable[index].name.empty()) << index;
  }
}

TEST_F(PresetTableTest, ListenerReceivesTheNamesInTableOrder) {
  // The prompt entry is not reported: 56 names for entries 1 to 56.
  ASSERT_EQ(listed_.size(), 56u);
  for (int index = 1; index <= 56; ++index) {
    EXPECT_EQ(listed_[index - 1], PresetTable[index].name) << index;
  }
}

// The codes are list positions as in the port code tests: speed code 5 is 9600, data bits code 0
// is 7 bits, and parity code 2 is even.
TEST_F(PresetTableTest, EntriesHoldTheirMetersCodesAndDefaultTimings) {
  const struct {
    int index;
    const char* name;
    int speedCode, speed, dataBitsCode, stopBitsCode, parityCode;
  } cases[] = {
      {1, "По умолчанию", 5, 9600, 1, 0, 0},
      {3, "ТЭМ-104", 8, 57600, 1, 0, 0},
      {8, "СПТ-941", 3, 2400, 1, 0, 0},
      {23, "SA94/2(M)", 3, 2400, 1, 0, 2},
      {27, "Dymetic 5102", 2, 1200, 1, 0, 0},
      {41, "«ТОЛВА» S52/S53", 9, 115200, 1, 0, 0},
      {43, "Энергомера СЭ303", 5, 9600, 0, 0, 2},
      {45, "СПТ-941", 3, 2400, 1, 0, 0},
      {50, "Энергомера CE102М", 5, 9600, 1, 0, 0},
      {54, "ТЭМ-104М", 9, 115200, 1, 0, 0},
      {56, "Расширенные настройки", 5, 9600, 1, 0, 0},
  };
  for (const auto& c : cases) {
    const TStructSetDevice& entry = PresetTable[c.index];
    EXPECT_EQ(entry.name, c.name) << c.index;
    EXPECT_EQ(entry.speedCode, c.speedCode) << c.index;
    EXPECT_EQ(entry.speed, c.speed) << c.index;
    EXPECT_EQ(entry.dataBitsCode, c.dataBitsCode) << c.index;
    EXPECT_EQ(entry.stopBitsCode, c.stopBitsCode) << c.index;
    EXPECT_EQ(entry.parityCode, c.parityCode) << c.index;
  }
}

// Every built-in meter must be selectable in the parameter lists.
TEST_F(PresetTableTest, EveryBuiltInPresetHasValidCodesAndTheDefaultTimings) {
  int count = 0;
  // BuiltInPresets returns the source list and passes its length out through count; table entry i
  // holds list item i-1.
  const TListSetDevice* builtIn = BuiltInPresets(count);
  ASSERT_EQ(count, 56);
  for (int index = 1; index <= 56; ++index) {
    const TStructSetDevice& entry = PresetTable[index];
    EXPECT_EQ(entry.name, builtIn[index - 1].name) << index;
    EXPECT_GE(entry.speedCode, 0) << index;
    EXPECT_GE(entry.dataBitsCode, 0) << index;
    EXPECT_GE(entry.stopBitsCode, 0) << index;
    EXPECT_GE(entry.parityCode, 0) << index;
    // Built-ins always get the default timings, 200 and 5000.
    EXPECT_EQ(entry.interval, 200) << index;
    EXPECT_EQ(entry.timeout, 5000) << index;
  }
}

TEST_F(PresetTableTest, MeterListStartsWithThePromptAndEndsWithManualEntry) {
  // Item 0 is the prompt text, so each later item sits at its table index; for example, items[8]
  // is entry 8's name.
  const std::vector<std::string> items = MeterListItems(kMeterPrompt);
  ASSERT_EQ(items.size(), 57u);
  EXPECT_EQ(items.front(), "Нажать для выбора прибора учета:");
  EXPECT_EQ(items[8], "СПТ-941");
  EXPECT_EQ(items[static_cast<std::size_t>(ManualPresetIndex())], "Расширенные настройки");
}

TEST_F(PresetTableTest, AddedPresetKeepsItsOwnTimingsAndMayHaveAnUncodedSpeed) {
  std::string heard;
  // 14400 has no speed code, so speedCode is -1 while the speed itself is kept. 2 stop bits give
  // code 1, 'O' gives parity code 1, and the preset keeps its own 150 and 3000 timings.
  const int index = AddPreset("Тест", 14400, 8, 2, 'O', 150, 3000,
                              [&](const std::string& name) { heard = name; });
  // The preset is appended at the old PresetCount, and ManualPresetIndex moves up with the count.
  EXPECT_EQ(index, 57);
  EXPECT_EQ(heard, "Тест");
  EXPECT_EQ(PresetCount, 58);
  EXPECT_EQ(ManualPresetIndex(), 57);
  const TStructSetDevice& entry = PresetTable[57];
  EXPECT_EQ(entry.speedCode, -1);
  EXPECT_EQ(entry.speed, 14400);
  EXPECT_EQ(entry.stopBitsCode, 1);
  EXPECT_EQ(entry.parityCode, 1);
  EXPECT_EQ(entry.interval, 150);
  EXPECT_EQ(entry.timeout, 3000);
}

TEST_F(PresetTableTest, FullTableRefusesFurtherPresetsWithoutTellingTheLists) {
  while (PresetCount < kPresetCapacity) {
    // Every add below the capacity must succeed.
    ASSERT_NE(AddPreset("x", 9600, 8, 1, 'N', 0, 0), -1);
  }
  bool listenerCalled = false;
  // A full table returns -1, never calls the listener and keeps its count.
  EXPECT_EQ(AddPreset("one too many", 9600, 8, 1, 'N', 0, 0,
                      [&](const std::string&) { listenerCalled = true; }),
            -1);
  EXPECT_FALSE(listenerCalled);
  EXPECT_EQ(PresetCount, kPresetCapacity);
}

TEST_F(PresetTableTest, RefillingClearsPresetsAddedBefore) {
  AddPreset("extra", 9600, 8, 1, 'N', 0, 0);
  // Refilling sets the count back to 57 and empties the added entry.
  FillPresetTable();
  EXPECT_EQ(PresetCount, 57);
  EXPECT_TRUE(PresetTable[57].name.empty());
}

// The line every modem family sends after "AT$PORTn=".
TEST_F(PresetTableTest, PortLineTakesTheListsAndTheChosenPresetsTimings) {
  // Taken before AddPreset, because after it ManualPresetIndex gives the new preset's index.
  const int manual = ManualPresetIndex();  // before a preset is added in its place
  const int custom = AddPreset("Особый", 4800, 7, 2, 'O', 350, 9000);
  struct Case {
    PortListChoice lists;
    const char* line;
  };
  // A choice holds the speed text, the data bits, parity and stop bits codes, and a preset index.
  // For example, {"2400", 0, 2, 1, 43} gives 7 bits, E and 2 stop bits, followed by entry 43's
  // default timings 200 and 5000.
  const Case cases[] = {
      {{"9600", 1, 0, 0, manual}, "9600,8,N,1,200,5000"},
      {{"2400", 0, 2, 1, 43}, "2400,7,E,2,200,5000"},
      {{"2400", 1, -1, 1, 8}, "2400,8,2,200,5000"},  // a list without a selection adds nothing
      {{"4800", 0, 1, 1, custom}, "4800,7,O,2,350,9000"},
      // The prompt item and an index past the table carry no timings of
      // their own: the defaults go, never a zero time-out.
      {{"300", -1, -1, -1, 0}, "300,200,5000"},
      {{"300", 1, 0, 0, kPresetCapacity}, "300,8,N,1,200,5000"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.line);
    EXPECT_EQ(PortSettingsString(c.lists), c.line);
  }
  // PortLineText builds the four-part line without timings.
  EXPECT_EQ(PortLineText(9600, 8, "N", 1), "9600,8,N,1");
}

// The preset a port read names, shared by every modem family's read.
TEST(PresetOfPort, NamesThePresetOnlyWhenItsLineEqualsThePorts) {
  // Not a fixture test, so it fills the table itself.
  FillPresetTable();
  // The last index a list holds is passed in as the upper bound.
  const int last = ManualPresetIndex();
  struct Case {
    int profile, speed, dataBits, stopBits;
    std::string parity;
    std::optional<int> preset;
  };
  // A preset comes back only when the profile lies from 1 to last and all four line values equal
  // that entry's; only the parity text ignores case and may be a word.
  const Case cases[] = {
      {8, 2400, 8, 1, "N", 8},          // СПТ-941
      {8, 2400, 8, 1, "n", 8},          // the parity letter in either case
      {8, 2400, 8, 1, "None", 8},       // or as a word
      {8, 9600, 8, 1, "N", {}},         // another speed
      {8, 2400, 8, 2, "N", {}},         // other stop bits
      {8, 2400, 7, 1, "N", {}},         // other data bits
      {8, 2400, 8, 1, "E", {}},         // other parity
      {43, 9600, 7, 1, "E", 43},
      {0, 9600, 8, 1, "N", {}},         // no profile
      {-1, 9600, 8, 1, "N", {}},        // an unreadable one
      {last + 1, 9600, 8, 1, "N", {}},  // above the last preset
      {kManualProfile, 9600, 8, 1, "N", {}},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(PresetOfPort(c.profile, c.speed, c.dataBits, c.stopBits, c.parity, last), c.preset)
        << "profile " << c.profile << ", " << c.speed << "," << c.dataBits << "," << c.parity << "," << c.stopBits;
  }
  // A list shorter than the table ends where it ends.
  EXPECT_EQ(PresetOfPort(43, 9600, 7, 1, "E", 42), std::nullopt);
}

}  // namespace
}  // namespace tolva
