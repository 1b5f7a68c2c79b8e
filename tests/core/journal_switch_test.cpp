// A switch write leaves one journal record naming each port it set with the
// line the switch took; a write the switch refused leaves none.

#include "devices/switch/switch_frame.h"
#include "tests/core/journal_file.h"
#include "tests/switch/switch_fixture.h"

namespace tolva::s54::testing {
namespace {

using tolva::test::Holds;

class JournalSwitch : public SwitchTest {};

// A port of the simulated switch as the journal shows a line: "300,7,E,2".
std::string LineOf(const sim::SwitchPort& port) {
  return std::to_string(kSwitchSpeeds[static_cast<size_t>(port.speedCode)]) + "," + std::to_string(port.dataBits) +
         "," + std::string(1, port.parity) + "," + std::to_string(port.stopBits);
}

TEST_F(JournalSwitch, WriteLeavesOneRecordWithThePortsItSetAndARefusedOneNone) {
  tolva::test::TempJournal journal;
  PortChoices choices{};
  choices[2] = {{0, 0, 2, 1, 56}, true};  // 300, 7 bits, even, 2 stop bits
  Write(choices);
  ASSERT_EQ(view_.LastStatus(), "Настройка завершена.");
  auto lines = journal.Lines();
  ASSERT_EQ(lines.size(), 1u);
  EXPECT_TRUE(Holds(lines[0], "\"model\":\"S54\"")) << lines[0];
  EXPECT_TRUE(Holds(lines[0], "\"port\":\"" + portName_ + "\"")) << lines[0];
  EXPECT_TRUE(Holds(lines[0], "{\"field\":\"PORT3\",\"old\":\"\",\"new\":\"" + LineOf(device_->Ports()[2]) + "\"}"))
      << lines[0];
  EXPECT_FALSE(Holds(lines[0], "PORT1")) << lines[0];

  sim::SwitchFaults refused;
  refused.writeStatuses = {0x09};  // the switch rejects the port's settings
  device_->SetSwitchFaults(refused);
  Write(choices);
  EXPECT_NE(view_.LastStatus(), "Настройка завершена.");
  EXPECT_EQ(journal.Lines().size(), 1u);
}

}  // namespace
}  // namespace tolva::s54::testing
