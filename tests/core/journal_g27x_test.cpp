// A G27X write leaves one journal record: each changed item with the value the
// read found and the value sent (a port line as the modem reports it), the
// SIM's password masked in both.

#include "core/settings/presets.h"
#include "tests/core/journal_file.h"
#include "tests/g27x/g27x_fixture.h"

namespace tolva::g27x::test {
namespace {

using tolva::test::ChangeText;
using tolva::test::Holds;

// An empty subclass of G27XLink, so these tests get their own suite name over the same link
// fixture.
class JournalG27X : public G27XLink {};

TEST_F(JournalG27X, WriteLeavesOneJournalRecordWithOldAndNewValuesAndNoPassword) {
  // Made before the device and the write, so the record the write leaves lands in this journal;
  // the test later expects it to hold exactly one line.
  tolva::test::TempJournal journal;
  MakeDevice();
  ReadToEnd();
  ASSERT_TRUE(panel.filled);
  // Old values are taken before the write, because afterwards the device reports the values sent.
  const std::string oldPassword = device->Value("SIM1PASSW");
  const std::string oldPort2 = device->Value("PORT2");
  // An empty old password would make the last check, which looks for it after the "old" key, prove
  // nothing.
  ASSERT_FALSE(oldPassword.empty());
  WriteInput input;
  input.current = panel.current;
  input.edited = panel.current;
  input.ports[0] = {"9600", 1, 0, 0, 1, false};
  input.ports[1] = {"19200", 0, 2, 1, ManualPresetIndex(), true};
  input.flags[SimFlag(1, kSimApn)] = true;
  input.edited.Sims[0].Apn = "internet.example.ru";
  input.flags[SimFlag(1, kSimPassword)] = true;
  input.edited.Sims[0].Password = "s3cret-pw";
  input.flags[kFlagPort2] = true;
  input.edited.Ports[1].Profile = ManualPresetIndex();
  RunWrite(input);
  ASSERT_EQ(view.LastStatus(), "Запись настроек завершилась успешно");

  const auto lines = journal.Lines();
  ASSERT_EQ(lines.size(), 1u);
  const std::string& line = lines[0];
  EXPECT_TRUE(Holds(line, "\"model\":\"G27X\"")) << line;
  EXPECT_TRUE(Holds(line, "\"serial\":\"" + panel.current.Imei + "\"")) << line;
  EXPECT_TRUE(Holds(line, ChangeText("SIM1APN", panel.current.Sims[0].Apn, "internet.example.ru"))) << line;
  // Both sides of the password change appear only as "****".
  EXPECT_TRUE(Holds(line, ChangeText("SIM1PASSW", "****", "****"))) << line;
  // The new PORT2 value is the line the device reports after the write, not one the test builds.
  EXPECT_TRUE(Holds(line, ChangeText("PORT2", oldPort2, device->Value("PORT2")))) << line;
  // The expected new value is the literal "99", not the preset index chosen for the port.
  EXPECT_TRUE(Holds(line, ChangeText("PROFILE2", std::to_string(panel.current.Ports[1].Profile), "99"))) << line;
  EXPECT_FALSE(Holds(line, "s3cret-pw")) << line;
  EXPECT_FALSE(Holds(line, "SIM1PASSW\",\"old\":\"" + oldPassword)) << line;
}

}  // namespace
}  // namespace tolva::g27x::test
