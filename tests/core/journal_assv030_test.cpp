// An ASSV030 core-mode write leaves one journal record: the changed items with
// the values read and sent. The login goes out again with a new password but
// is no change; the password is masked in both values.

#include "tests/assv030/assv030_fixture.h"
#include "tests/core/journal_file.h"

namespace tolva::assv030::test {
namespace {

using tolva::test::ChangeText;
using tolva::test::Holds;

class JournalAssv030 : public Assv030Link {};

TEST_F(JournalAssv030, WriteLeavesOneJournalRecordWithOldAndNewValuesAndNoPassword) {
  tolva::test::TempJournal journal;
  MakeDevice();
  SetPauseScalePercent(2);
  ReadToEnd();
  ASSERT_TRUE(panel.filled);
  ASSERT_FALSE(panel.current.Password.empty());
  WriteInput in;
  in.current = panel.current;
  in.edited = panel.current;
  in.edited.AbonTime = panel.current.AbonTime == "20" ? "25" : "20";
  in.flags.AbonTimeChanged = true;
  in.edited.Password = "s3cret-pw";
  in.flags.PasswordChanged = true;
  RunWrite(in);
  ASSERT_EQ(view.LastStatus(), "Запись настроек завершилась успешно");
  ASSERT_EQ(device->Value("LOGIN"), panel.current.Login);  // sent again, unchanged

  const auto lines = journal.Lines();
  ASSERT_EQ(lines.size(), 1u);
  const std::string& line = lines[0];
  EXPECT_TRUE(Holds(line, "\"model\":\"ASSV030\"")) << line;
  EXPECT_TRUE(Holds(line, "\"serial\":\"" + panel.current.Imei + "\"")) << line;
  EXPECT_TRUE(Holds(line, "\"firmware\":\"" + panel.current.Version + "\"")) << line;
  EXPECT_TRUE(Holds(line, ChangeText("ABONTIME", panel.current.AbonTime, in.edited.AbonTime))) << line;
  EXPECT_TRUE(Holds(line, ChangeText("PASSW", "****", "****"))) << line;
  EXPECT_FALSE(Holds(line, "\"field\":\"LOGIN\"")) << line;
  EXPECT_FALSE(Holds(line, "s3cret-pw")) << line;
  EXPECT_FALSE(Holds(line, "\"old\":\"" + panel.current.Password + "\"")) << line;
}

}  // namespace
}  // namespace tolva::assv030::test
