// A T75 write leaves one journal record: the changed items with the values the
// panel read and the values sent, the network key masked in both.

#include "tests/core/journal_file.h"
#include "tests/t75/t75_fixture.h"

namespace tolva::t75::test {
namespace {

using tolva::test::ChangeText;
using tolva::test::Holds;

class JournalT75 : public T75Link {};

TEST_F(JournalT75, WriteLeavesOneJournalRecordWithOldAndNewValuesAndNoKey) {
  tolva::test::TempJournal journal;
  MakeDevice();
  ReadToEnd();
  ASSERT_TRUE(panel.filled);
  ASSERT_FALSE(panel.current.NetKey.empty());
  WriteInput in;
  in.current = panel.current;
  in.edited = panel.current;
  in.edited.Power = panel.current.Power == -5 ? -6 : -5;
  in.flags.PowerChanged = true;
  in.edited.NetKey = "new-key.2";
  in.flags.KeyChanged = true;
  RunWrite(in);
  ASSERT_EQ(view.LastStatus(), "Запись настроек завершилась успешно");

  const auto lines = journal.Lines();
  ASSERT_EQ(lines.size(), 1u);
  const std::string& line = lines[0];
  EXPECT_TRUE(Holds(line, "\"port\":\"" + std::string(kPort) + "\"")) << line;
  EXPECT_TRUE(Holds(line, "\"model\":\"T75\"")) << line;
  EXPECT_TRUE(Holds(line, "\"serial\":\"" + panel.current.Imei + "\"")) << line;
  EXPECT_TRUE(Holds(line, ChangeText("POWER", std::to_string(panel.current.Power), std::to_string(in.edited.Power))))
      << line;
  EXPECT_TRUE(Holds(line, ChangeText("NETKEY", "****", "****"))) << line;
  EXPECT_FALSE(Holds(line, "new-key.2")) << line;
  EXPECT_FALSE(Holds(line, panel.current.NetKey)) << line;
  EXPECT_FALSE(Holds(line, "\"field\":\"MODE\"")) << line;  // unchanged items are not listed
}

}  // namespace
}  // namespace tolva::t75::test
