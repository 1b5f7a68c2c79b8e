// Every change a console operation makes leaves one journal record: an edited
// abonent's changed fields with the values read and sent (the administrator
// password masked), a deleted abonent, a deleted driver.

#include <functional>

#include "devices/d246/console_operations.h"
#include "tests/core/journal_file.h"
#include "tests/d246/console_fixture.h"

namespace tolva::d246::test {
namespace {

using tolva::test::ChangeText;
using tolva::test::Holds;

// Reuses ConsoleTest's simulated device, shell, panel and Run.
class JournalConsole : public ConsoleTest {};

TEST_F(JournalConsole, EachChangeLeavesOneRecordWithItsFieldsAndNoPassword) {
  tolva::test::TempJournal journal;
  device->SetIdentity("35-209900-176148-2", "2.1", "1536");
  device->SetDrivers({{"m23x.bin", "20480"}, {"tem104.bin", "1024"}});
  device->SetAbonent("1", {"Котельная №1", "m23x", "12345", "9600,8,N,1,10,1000", "p=123456h;a=t"});
  device->SetAbonent("15", {"School 7", "tem104", "778", "2400,8,E,1,20,2000", "a=f"});
  // The read fills panel.config, and the copy kept from it is the before value that all three
  // operations are given.
  ASSERT_TRUE(Run(new TReadConfD246Thread(shell, panel)));
  const TConfigD246 read = panel.config;
  // Because edited starts as the abonent that was read, only Name and Params differ. The absent
  // ABDRIVER and ABPORT show that unchanged fields are not recorded, and neither password appears
  // even though Params changes.
  TAbonent edited = read.Abonents.at(0);
  edited.Name = "Котельная №2";
  edited.Params = "p=654321h;a=t";

  const struct {
    const char* what;
    std::function<Worker*()> make;
    std::vector<std::string> present;
    std::vector<std::string> absent;
  } cases[] = {
      {"edit abonent 1", [&] { return new TAddEditAbonentThread(shell, panel, read, edited); },
       {ChangeText("ABONENT", "1", "1"), ChangeText("ABNAME", "Котельная №1", "Котельная №2"),
        ChangeText("ABPARAMS", "p=****;a=t", "p=****;a=t")},
       {"123456h", "654321h", "ABDRIVER", "ABPORT"}},
      {"delete abonent 15", [&] { return new TDeleteAbonentThread(shell, panel, read, "15"); },
       {ChangeText("ABONENT", "15", "")}, {}},
      {"delete driver", [&] { return new TDeleteDriverD246Thread(shell, panel, read, "tem104.bin"); },
       {ChangeText("DRIVER", "tem104.bin", "")}, {}},
  };
  // All cases share one journal, so each operation must add exactly one line, and lines.back() is
  // the newest one.
  size_t records = 0;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    ASSERT_TRUE(Run(c.make()));
    const auto lines = journal.Lines();
    ASSERT_EQ(lines.size(), ++records);
    const std::string& line = lines.back();
    // The expected text stops without a closing quote after the version, so it checks only that
    // the firmware value begins with read.Version.
    EXPECT_TRUE(Holds(line, "\"model\":\"D246\",\"serial\":\"" + read.ModemId + "\",\"firmware\":\"" + read.Version))
        << line;
    for (const auto& piece : c.present) EXPECT_TRUE(Holds(line, piece)) << piece << "\n" << line;
    for (const auto& piece : c.absent) EXPECT_FALSE(Holds(line, piece)) << piece << "\n" << line;
  }
}

}  // namespace
}  // namespace tolva::d246::test
