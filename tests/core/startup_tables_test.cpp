#include "core/settings/startup_tables.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace tolva {
namespace {

class StartupTablesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    PresetTable.fill(TStructSetDevice{});
    PresetCount = 1;  // as before start-up: only the prompt's slot
  }
  void TearDown() override { FillPresetTable(); }
};

TEST_F(StartupTablesTest, FillsThePresetTableOnceAndHandsEveryNameToEachListener) {
  std::vector<std::string> first;
  LoadStartupTables([&](const std::string& name) { first.push_back(name); });
  int builtIn = 0;
  BuiltInPresets(builtIn);
  ASSERT_EQ(PresetCount, builtIn + 1);
  ASSERT_EQ(static_cast<int>(first.size()), builtIn);
  EXPECT_EQ(first.front(), PresetTable[1].name);
  EXPECT_EQ(first.back(), PresetTable[builtIn].name);

  // A preset added since stays: a second front end at start-up does not refill the table.
  AddPreset("Added", 9600, 8, 1, 'N', 0, 0);
  std::vector<std::string> second;
  LoadStartupTables([&](const std::string& name) { second.push_back(name); });
  EXPECT_EQ(PresetCount, builtIn + 2);
  ASSERT_EQ(static_cast<int>(second.size()), builtIn + 1);
  EXPECT_EQ(second.back(), "Added");
}

}  // namespace
}  // namespace tolva
