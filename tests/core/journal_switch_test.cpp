// A switch write leaves one journal record naming each port it set with the
// line the port had (as the read before it found, "" when none did) and the
// line the switch took; a write the switch refused leaves none.

#include "devices/switch/switch_frame.h"
#include "tests/core/journal_file.h"
#include "tests/switch/switch_fixture.h"

namespace tolva::s54::testing {
namespace {

using tolva::test::ChangeText;
using tolva::test::Holds;

class JournalSwitch : public SwitchTest {};

TEST_F(JournalSwitch, WriteRecordsEachPortItSetWithTheLineBeforeWhenAReadToldIt) {
  const struct {
    const char* what;
    bool readFirst;
    const char* oldLine;
  } cases[] = {
      {"after a read", true, "38400,8,O,1"},
      {"without a read", false, ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    tolva::test::TempJournal journal;
    device_->SetPort(3, {11, 8, 1, 'O'});  // 38400 8O1
    panel_ = RecordingPanel{};
    if (c.readFirst) {
      Read();
      ASSERT_EQ(view_.LastStatus(), "Считывание настроек портов завершено.");
    }
    // As the window hands it over: what the panel remembers of every port.
    PortChoices choices{};
    for (int port = 0; port < kPortCount; ++port) choices[port].current = panel_.stored[port];
    choices[2].selected = {0, 0, 2, 1, 56};  // 300, 7 bits, even, 2 stop bits
    choices[2].changed = true;
    Write(choices);
    ASSERT_EQ(view_.LastStatus(), "Настройка завершена.");
    ASSERT_EQ(device_->Ports()[2], (sim::SwitchPort{0, 7, 2, 'E'}));

    const auto lines = journal.Lines();
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_TRUE(Holds(lines[0], "\"model\":\"S54\"")) << lines[0];
    EXPECT_TRUE(Holds(lines[0], "\"port\":\"" + portName_ + "\"")) << lines[0];
    EXPECT_TRUE(Holds(lines[0], ChangeText("PORT3", c.oldLine, "300,7,E,2"))) << lines[0];
    EXPECT_FALSE(Holds(lines[0], "PORT1")) << "a port not set is not recorded: " << lines[0];
  }
}

TEST_F(JournalSwitch, AWriteTheSwitchRefusedLeavesNoRecord) {
  tolva::test::TempJournal journal;
  sim::SwitchFaults refused;
  refused.writeStatuses = {0x09};  // the switch rejects the port's settings
  device_->SetSwitchFaults(refused);
  PortChoices choices{};
  choices[2] = {{0, 0, 2, 1, 56}, true, {}};
  Write(choices);
  EXPECT_EQ(view_.LastStatus(), "Неверные настройки: 3-го порта");
  EXPECT_TRUE(journal.Lines().empty());
}

}  // namespace
}  // namespace tolva::s54::testing
