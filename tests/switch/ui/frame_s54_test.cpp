/*
 * Drives the switch panel widget through its fixture. It covers the port boxes and their lists,
 * choosing a meter preset, reading and writing a simulated switch by clicking the buttons, the
 * change marks and the write button that follows them, the journal lines of writes, and what
 * remains after a failed read or write. Shown(port) gives the texts of a port's speed, data bits,
 * stop bits and parity lists, in that order.
 */
#include <cstdlib>

#include "tests/core/journal_file.h"
#include "tests/support/panel_test_kit.h"
#include "tests/switch/ui/panel_fixture.h"

namespace tolva::s54::testing {
namespace {

using Texts = std::vector<std::string>;
// The text of device list item 56, which a read selects on every port.
const char* const kManual = "Расширенные настройки";

TEST_F(SwitchPanelTest, PortBoxesHoldTheirListsAndCaptions) {
  for (int port = 1; port <= 4; ++port) {
    SCOPED_TRACE(port);
    EXPECT_EQ(Caption(port)->text().toStdString(), std::to_string(port) + "-й порт");
    EXPECT_TRUE(Caption(port)->font().italic());
    // Fifteen speeds, indexed like the switch's code table: 1800 at 3 and 230400 at 14.
    EXPECT_EQ(List("sSpeed", port)->count(), 15);
    EXPECT_EQ(List("sSpeed", port)->itemText(3).toStdString(), "1800");
    EXPECT_EQ(List("sSpeed", port)->itemText(14).toStdString(), "230400");
    EXPECT_EQ(List("sParity", port)->itemText(2).toStdString(), "Even");
    QComboBox* device = List("sDevice", port);
    ASSERT_EQ(device->count(), 57) << "prompt and 56 presets";
    EXPECT_EQ(device->itemText(0).toStdString(), "Нажать для выбора прибора учета:");
    EXPECT_EQ(device->itemText(56).toStdString(), kManual);
    EXPECT_FALSE(Find<QFrame>(QString("pOtherSetPort%1S54").arg(port))->isEnabled());
  }
  EXPECT_EQ(Button("bReadSetS54")->text().toStdString(), "Определить");
  EXPECT_EQ(Button("bWriteSetS54")->text().toStdString(), "Записать");
  EXPECT_TRUE(Button("bReadSetS54")->isEnabled());
  EXPECT_FALSE(Button("bWriteSetS54")->isEnabled()) << "EnableControls never enables the write button";
}

TEST_F(SwitchPanelTest, ChoosingAMeterFillsThePortAndMarksIt) {
  struct Case {
    const char* what;
    int item;
    Texts shown;
    bool marked;
    bool boxEnabled;
  };
  // The prompt shows index 0 of every list. Only the manual entry enables the other-settings box,
  // and the write button follows the mark.
  const Case cases[] = {
      {"prompt: the empty preset slot, never a change", 0, {"300", "7", "1", "None"}, false, false},
      {"manual entry on a fresh panel", 56, {"9600", "8", "1", "None"}, true, true},
      {"a meter with 7E1 (Энергомера СЭ303)", 43, {"9600", "7", "1", "Even"}, true, false},
      {"ТЭМ-104 at 57600", 3, {"57600", "8", "1", "None"}, true, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    panel_->ResetPanel();
    Choose(List("sDevice", 2), c.item);
    EXPECT_EQ(Shown(2), c.shown);
    EXPECT_EQ(Marked(2), c.marked);
    EXPECT_EQ(Find<QFrame>("pOtherSetPort2S54")->isEnabled(), c.boxEnabled);
    EXPECT_EQ(Button("bWriteSetS54")->isEnabled(), c.marked);
    EXPECT_FALSE(Marked(1));
  }
}

TEST_F(SwitchPanelTest, ReadShowsTheSwitchPortsAndEditsMarkThem) {
  ConnectSwitch();
  ClickAndWait("bReadSetS54");
  EXPECT_EQ(window_.LastStatus(), "Считывание настроек портов завершено.");
  EXPECT_FALSE(window_.locked);
  EXPECT_TRUE(Find<QFrame>("pS54")->isEnabled());
  // The simulated switch starts at 9600 8N1, 2400 8E1, 57600 8N1, 19200 7O2.
  EXPECT_EQ(Shown(1), (Texts{"9600", "8", "1", "None"}));
  EXPECT_EQ(Shown(2), (Texts{"2400", "8", "1", "Even"}));
  EXPECT_EQ(Shown(4), (Texts{"19200", "7", "2", "Odd"}));
  // After a read, the read values are the baseline: no port is marked and writing stays disabled.
  for (int port = 1; port <= 4; ++port) {
    EXPECT_EQ(List("sDevice", port)->currentText().toStdString(), kManual);
    EXPECT_TRUE(Find<QFrame>(QString("pOtherSetPort%1S54").arg(port))->isEnabled());
    EXPECT_FALSE(Marked(port));
  }
  EXPECT_FALSE(Button("bWriteSetS54")->isEnabled());

  // Saves a picture of the panel only when the variable names a directory.
  if (const char* dir = std::getenv("TOLVA_SCREENSHOT_DIR"))
    panel_->grab().save(QString::fromUtf8(dir) + "/switch-panel.png");

  ChooseText(List("sParity", 2), "Odd");
  EXPECT_TRUE(Marked(2));
  EXPECT_TRUE(Button("bWriteSetS54")->isEnabled());
  // During the write the panel is disabled: the marked caption looks disabled too.
  Find<QFrame>("pS54")->setEnabled(false);
  EXPECT_EQ(::tolva::testing::panel_kit::DisabledLookingEnabled(panel_.get()), std::vector<std::string>{});
  Find<QFrame>("pS54")->setEnabled(true);
  // The mark compares with the read value, not the previous choice, so going back to Even clears
  // it.
  ChooseText(List("sParity", 2), "Even");
  EXPECT_FALSE(Marked(2)) << "undoing the change removes the mark";
  EXPECT_FALSE(Button("bWriteSetS54")->isEnabled());
}

TEST_F(SwitchPanelTest, WriteSendsTheMarkedPortAndClearsTheMarks) {
  ConnectSwitch();
  ClickAndWait("bReadSetS54");
  // Speed 1800 is code 3; data bits and parity stay 8 and N from the read.
  ChooseText(List("sSpeed", 3), "1800");
  ChooseText(List("sStopBit", 3), "2");
  Choose(List("sDevice", 1), 0);  // the prompt: port 1 is not to be written
  ASSERT_TRUE(Marked(3));
  ASSERT_FALSE(Marked(1));
  ClickAndWait("bWriteSetS54");
  EXPECT_EQ(window_.LastStatus(), "Настройка завершена.");
  // The first request is the read and the second the write, whose 8 bytes hold a single record.
  ASSERT_EQ(device_->Requests().size(), 2u);
  EXPECT_EQ(device_->Requests()[1].size(), 8u) << "only port 3 is sent";
  EXPECT_EQ(device_->Ports()[0], (sim::SwitchPort{7, 8, 1, 'N'})) << "port 1 untouched";
  EXPECT_EQ(device_->Ports()[2], (sim::SwitchPort{3, 8, 2, 'N'}));
  // A successful write makes the written values the new baseline.
  for (int port = 1; port <= 4; ++port) EXPECT_FALSE(Marked(port));
  EXPECT_FALSE(Button("bWriteSetS54")->isEnabled());
  EXPECT_EQ(Shown(3), (Texts{"1800", "8", "2", "None"}));
  EXPECT_FALSE(window_.locked);
}

// The journal shows a port's line as the panel last knew it: read, then as written.
TEST_F(SwitchPanelTest, WritesJournalThePortsLineBeforeAndAfter) {
  tolva::test::TempJournal journal;
  ConnectSwitch();
  // Port 2 is set to code 11, 8 bits, 1 stop bit and odd parity before the read, so the first
  // journal line starts from the value read.
  device_->SetPort(2, {11, 8, 1, 'O'});  // 38400 8O1
  ClickAndWait("bReadSetS54");
  ChooseText(List("sParity", 2), "Even");
  ClickAndWait("bWriteSetS54");
  ASSERT_EQ(window_.LastStatus(), "Настройка завершена.");
  ChooseText(List("sSpeed", 2), "1800");
  ClickAndWait("bWriteSetS54");
  ASSERT_EQ(window_.LastStatus(), "Настройка завершена.");

  const auto lines = journal.Lines();
  ASSERT_EQ(lines.size(), 2u);
  // There is one line per write; the second starts from the first write's result, not from the
  // read.
  EXPECT_TRUE(tolva::test::Holds(lines[0], tolva::test::ChangeText("PORT2", "38400,8,O,1", "38400,8,E,1")))
      << lines[0];
  EXPECT_TRUE(tolva::test::Holds(lines[1], tolva::test::ChangeText("PORT2", "38400,8,E,1", "1800,8,E,1")))
      << lines[1];
}

TEST_F(SwitchPanelTest, FailedWriteKeepsTheMarksForARetry) {
  ConnectSwitch();
  ClickAndWait("bReadSetS54");
  ChooseText(List("sBit", 1), "7");
  sim::SwitchFaults faults;
  // A single status that the write reports as wrong settings for port 1. The mark, the write
  // button and the unlocked controls stay for a retry.
  faults.writeStatuses = {0x09};
  device_->SetSwitchFaults(faults);
  ClickAndWait("bWriteSetS54");
  EXPECT_EQ(window_.LastStatus(), "Неверные настройки: 1-го порта");
  EXPECT_TRUE(Marked(1));
  EXPECT_TRUE(Button("bWriteSetS54")->isEnabled());
  EXPECT_TRUE(Find<QFrame>("pS54")->isEnabled());
  EXPECT_FALSE(window_.locked);
}

TEST_F(SwitchPanelTest, FailedReadLeavesTheResetPanel) {
  ConnectSwitch();
  // Port 1 is set to the manual entry first, so the test shows a failed read discards that choice
  // too.
  Choose(List("sDevice", 1), 56);
  sim::SwitchFaults faults;
  faults.corruptPort = 4;
  faults.corruptField = 1;
  faults.corruptValue = 15;
  device_->SetSwitchFaults(faults);
  ClickAndWait("bReadSetS54");
  EXPECT_EQ(window_.LastStatus(), "При чтении настроек произошла ошибка: неверная скорость порт №4");
  for (int port = 1; port <= 4; ++port) {
    EXPECT_EQ(List("sDevice", port)->currentIndex(), 0);
    // After the reset every list has no selection, so its text is empty, unlike the prompt item,
    // which shows index 0 of each list.
    EXPECT_EQ(Shown(port), (Texts{"", "", "", ""}));
    EXPECT_FALSE(Marked(port));
  }
  EXPECT_FALSE(Button("bWriteSetS54")->isEnabled());
  EXPECT_FALSE(window_.locked);
}

TEST_F(SwitchPanelTest, ChangingThePortKeepsTheMarks) {
  // Item 10 is a meter preset, so port 4 is marked without any read.
  Choose(List("sDevice", 4), 10);
  ASSERT_TRUE(Marked(4));
  panel_->DisableControls();
  EXPECT_FALSE(List("sDevice", 4)->isEnabled());
  EXPECT_FALSE(Button("bReadSetS54")->isEnabled());
  // After DisableControls and EnableControls, port 4's mark is still there and the write button
  // comes back enabled with it.
  panel_->EnableControls();
  EXPECT_TRUE(Marked(4));
  EXPECT_TRUE(Button("bWriteSetS54")->isEnabled());
}

}  // namespace
}  // namespace tolva::s54::testing
