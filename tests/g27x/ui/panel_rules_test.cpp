// TFrameG27X without a modem: its controls, the change marks and the field
// rules, the PIN switches, the ports' lists and the SIM 2 box.

#include "core/settings/port_codes.h"
#include "panel_fixture.h"

namespace tolva::g27x::test {
namespace {

// Checks the panel right after SetUp's ResetPanel, with nothing read: labels found by object name
// carry their captions, other widgets exist by name, and the lists, limits and tooltips hold their
// fresh contents.
TEST_F(G27XPanel, ControlsCarryTheirNamesCaptionsAndLimits) {
  // Pairs a QLabel object name with its expected caption; the caption goes through U before
  // comparing, as the label's text is a QString.
  struct Named {
    const char* name;
    const char* text;
  };
  for (const Named& n : std::initializer_list<Named>{
           {"lDevMode", "Режим работы"},         {"lKeepAlive", "Поддержка соединения, сек."},
           {"lCtimeout", "Время до перезагрузки, мин."}, {"lTzdata", "Часовой пояс"},
           {"lTcpPort1", "TCP порт RS232"},      {"lTcpPort2", "TCP порт RS485"},
           {"lSmsPin", "Пин код для Sms-команд (4 симв)"}, {"lPanelMain", "Основные настройки"},
           {"lPanelSim1", "Основная SIM"},       {"lPanelSim2", "Дополнительная SIM"},
           {"lPanelPorts", "Настройки интерфейса"}, {"lSetPort1", "Настройки 1-го порта:"},
           {"lSetPort2", "Настройки 2-го порта:"}, {"lSim2Tnet", "Адрес сервера TNET"},
           {"lSim1Tcp4", "Адрес сервера TCP4"},   {"lSim2Pin", "Пин код для Sim-карты (4 симв)"},
           {"lSerialNum", "Считаный S/N:"},       {"lVersion", "Версия прошивки:"}}) {
    // findChild searches the whole widget tree under the panel, so a label may sit in any nested
    // box; ASSERT ends the test at a missing one so text() is never called on null.
    auto* label = panel->findChild<QLabel*>(n.name);
    ASSERT_NE(label, nullptr) << n.name;
    EXPECT_EQ(label->text(), U(n.text)) << n.name;
  }
  // These names are only checked to exist, as plain QWidget, so the check holds whatever concrete
  // widget type each one has.
  for (const char* name : {"pMain", "pNetworkSet", "pSim1", "pSim2", "pSetAllPorts", "pSetPort1", "pOtherSetPort2",
                           "eSim2Apn", "eSim1Login", "eSim2Password", "eSim1Sntp", "eSim2Tcp3", "flSim2Pin",
                           "eSim1Pin", "sDevice1", "sSpeed2", "sBit1", "sStopBit2", "sParity1", "eSerialNum",
                           "eVersion", "Image1", "flSmsPin", "eSmsPin", "sDevMode", "sTzdata"}) {
    EXPECT_NE(panel->findChild<QWidget*>(name), nullptr) << name;
  }
  EXPECT_EQ(panel->bReadSet->text(), U("Определение настроек"));
  EXPECT_EQ(panel->bWriteSet->text(), U("Запись настроек"));
  EXPECT_FALSE(panel->bReadSet->isEnabled());
  EXPECT_FALSE(panel->bWriteSet->isEnabled()) << "a reset leaves nothing to write";
  // Item 0 of a meter list is the prompt and the last item is the manual choice, which later tests
  // pick with count() - 1.
  EXPECT_FALSE(panel->port2.device->isEnabled());
  EXPECT_EQ(panel->port2.device->itemText(0), U("Нажмите для выбора прибора учета:"));
  EXPECT_EQ(panel->port1.device->itemText(panel->port1.device->count() - 1), U("Расширенные настройки"));
  // Fifteen time zones, with index 1 and index 14 checked as the ends of the list the read
  // record's zone is found in.
  ASSERT_EQ(panel->sTzdata->count(), 15);
  EXPECT_EQ(panel->sTzdata->itemText(1), U("Москва (-3)"));
  EXPECT_EQ(panel->sTzdata->itemText(14), U("Камчатка (-12)"));
  EXPECT_EQ(panel->sDevMode->itemText(0), U("ТОЛВА-Net"));
  EXPECT_EQ(panel->eTcpPort1->minimum(), 1);
  EXPECT_EQ(panel->eTcpPort2->maximum(), 65535);
  EXPECT_EQ(panel->eSmsPin->maxLength(), 4);
  EXPECT_EQ(panel->sim2.edits[kSimTcp1]->maxLength(), 128);
  // The tooltip carries the keep-alive range, 10 to 600; the next test uses 5 as a value below it.
  EXPECT_TRUE(panel->eKeepAlive->toolTip().contains(U("10 - 600")));
  EXPECT_TRUE(panel->sim1.edits[kSimTcp2]->toolTip().startsWith(U("IP-адрес TCP-сервера")));
  EXPECT_EQ(panel->PopupMenu1->actions().size(), 3);
  // With no read there is nothing to differ from, so no label is marked.
  EXPECT_FALSE(Marked(panel->lTcpPort1));
}

// Two states are checked apart: a label is marked while its field differs from the read record,
// and a field is painted red while its value breaks its rule. The write button follows both: "31"
// differs from the read "30", so it is enabled; "30" again clears the mark and disables it; "5"
// differs but is out of range, so it stays disabled.
TEST_F(G27XPanel, KeepAliveIsMarkedWhileItDiffersAndRedOutsideItsRange) {
  FillFrom(ReadRecord());
  EXPECT_FALSE(panel->bWriteSet->isEnabled());
  panel->eKeepAlive->setText("31");
  EXPECT_TRUE(Marked(panel->lKeepAlive));
  EXPECT_TRUE(panel->bWriteSet->isEnabled());
  panel->eKeepAlive->setText("30");
  EXPECT_FALSE(Marked(panel->lKeepAlive));
  EXPECT_FALSE(panel->bWriteSet->isEnabled());
  panel->eKeepAlive->setText("5");
  EXPECT_TRUE(PaintedInvalid(panel->eKeepAlive));
  EXPECT_FALSE(panel->bWriteSet->isEnabled());
  panel->eCtimeout->setText("4321");
  EXPECT_TRUE(PaintedInvalid(panel->eCtimeout));
}

// A time zone emptied after a read is red; with its box disabled (a write, a
// read, a lost link) the list looks disabled like every other marked control.
TEST_F(G27XPanel, MarkedControlsLookDisabledWhenTheirBoxIs) {
  FillFrom(ReadRecord());
  // Index -1 clears the selection; the change handler is then called directly, as throughout these
  // tests, to run the panel's change logic.
  panel->sTzdata->setCurrentIndex(-1);
  panel->sTzdataChange();
  ASSERT_TRUE(PaintedInvalid(panel->sTzdata));
  panel->eKeepAlive->setText("5");
  ASSERT_TRUE(PaintedInvalid(panel->eKeepAlive));
  ASSERT_TRUE(Marked(panel->lTzdata));
  panel->pMain->setEnabled(false);
  // DisabledLookingEnabled lists controls inside a disabled box that do not look disabled; the
  // empty list shows the red paint and the mark give way to the disabled look.
  EXPECT_EQ(DisabledLookingEnabled(panel.get()), std::vector<std::string>{});
  panel->pMain->setEnabled(true);
  // Re-enabling the box restores the red paint without the handler being run again.
  EXPECT_TRUE(PaintedInvalid(panel->sTzdata)) << "enabled again, the mark shows again";
}

// Each case sets one field, checks its paint and the write button, then restores the read values
// so cases never stack; that is why a valid case alone must enable writing.
TEST_F(G27XPanel, FieldRulesPaintTheFieldAndBlockWriting) {
  FillFrom(ReadRecord());
  struct Case {
    QLineEdit* edit;
    const char* text;
    bool valid;
  };
  // The TCP server rule as these cases show it: an upper-case RS232 or RS485 prefix, exactly one
  // '@', a port after ':', or an empty field. APN and TNET may not be empty, SNTP may, and a
  // Cyrillic login is invalid.
  const Case cases[] = {
      {panel->sim1.edits[kSimTcp1], "RS232@10.0.0.2:5000", true}, {panel->sim1.edits[kSimTcp1], "rs232@host:5000", false},
      {panel->sim1.edits[kSimTcp1], "RS232@host", false},          {panel->sim1.edits[kSimTcp1], "RS232@a@b:1", false},
      {panel->sim1.edits[kSimTcp1], "", true},                     {panel->sim2.edits[kSimApn], "", false},
      {panel->sim2.edits[kSimTnet], "", false},                    {panel->sim1.edits[kSimSntp], "", true},
      {panel->sim1.edits[kSimLogin], "логин", false},              {panel->sim2.edits[kSimPassword], "pass", true},
  };
  for (const Case& c : cases) {
    c.edit->setText(U(c.text));
    EXPECT_EQ(PaintedInvalid(c.edit), !c.valid) << c.edit->objectName().toStdString() << " " << c.text;
    EXPECT_EQ(panel->bWriteSet->isEnabled(), c.valid) << c.text;
    // Restores the network fields to what was read; the next check shows the red paint is cleared
    // with the value.
    panel->miPrevNetworkSetClick();  // back to what was read
    EXPECT_FALSE(PaintedInvalid(c.edit));
  }
  // An emptied TCP server is valid and is written empty.
  panel->sim1.edits[kSimTcp1]->clear();
  EXPECT_TRUE(panel->ChangeFlags[SimFlag(1, kSimTcp1)]);
  // Exactly one command, the empty assignment, shows the restores in the loop left no other flag
  // set.
  EXPECT_EQ(BuildWriteCommands(panel->TakeWriteInput()).commands, std::vector<std::string>{"AT$SIM1TCP1="});
}

TEST_F(G27XPanel, PinSwitchesFollowTheirRules) {
  FillFrom(ReadRecord());
  // The read record's second SIM holds "ENABLED" in its PIN state, so its switch starts checked.
  EXPECT_TRUE(panel->sim2.pinSwitch->isChecked());
  // Unchecking marks the label and sets SimPinOut to "0"; the first SIM is untouched and its
  // SimPinOut stays empty.
  panel->sim2.pinSwitch->setChecked(false);
  EXPECT_TRUE(Marked(panel->sim2.labels[kSimPin]));
  EXPECT_EQ(panel->EditedSettings.Sims[1].SimPinOut, "0");
  EXPECT_FALSE(Marked(panel->sim1.labels[kSimPin]));
  EXPECT_EQ(panel->EditedSettings.Sims[0].SimPinOut, "");

  // Checking the switch differs from the read state, but the empty PIN field is red and blocks
  // writing until four digits are typed.
  panel->flSmsPin->setChecked(true);  // the modem reported "UNKNOWN"
  EXPECT_TRUE(Marked(panel->lSmsPin));
  EXPECT_TRUE(PaintedInvalid(panel->eSmsPin));
  EXPECT_FALSE(panel->bWriteSet->isEnabled());
  Type(panel->eSmsPin, "1234");
  EXPECT_FALSE(PaintedInvalid(panel->eSmsPin));
  EXPECT_TRUE(panel->bWriteSet->isEnabled());
  // "0000" and the three-digit "123" are both red, so the rule is more than a length check.
  panel->eSmsPin->setText("0000");
  EXPECT_TRUE(PaintedInvalid(panel->eSmsPin));
  panel->eSmsPin->setText("123");
  EXPECT_TRUE(PaintedInvalid(panel->eSmsPin));
}

// The second SIM box follows each fill: SimCount 1 with an empty second SIM disables it, and the
// next two-SIM fill enables it again.
TEST_F(G27XPanel, OneSimModemLeavesTheSecondSimBoxDisabled) {
  TSettingsG27X record = ReadRecord();
  record.SimCount = 1;
  record.Sims[1] = TSettingsSim{};
  FillFrom(record);
  EXPECT_FALSE(panel->sim2.box->isEnabled());
  EXPECT_TRUE(panel->sim1.box->isEnabled());
  FillFrom(ReadRecord());
  EXPECT_TRUE(panel->sim2.box->isEnabled());
}

// A listed meter fills the port's line settings and locks them; the manual item unlocks them with
// the read values; the prompt disables the caption; the read meter's item leaves no mark.
TEST_F(G27XPanel, MeterListsSetLockAndCheckThePortLines) {
  FillFrom(ReadRecord());
  G27XPortControls& p = panel->port1;
  p.device->setCurrentIndex(8);  // СПТ-941
  panel->sDevice1Change();
  // Item 8's preset gives 2400, 8, 1, None, while the read port 1 ran at 9600, hence the marked
  // caption.
  EXPECT_EQ(p.speed->currentText(), "2400");
  EXPECT_EQ(p.bits->currentText(), "8");
  EXPECT_EQ(p.stop->currentText(), "1");
  EXPECT_EQ(p.parity->currentText(), "None");
  EXPECT_FALSE(p.speed->isEnabled());
  EXPECT_TRUE(Marked(p.caption));

  p.device->setCurrentIndex(p.device->count() - 1);
  panel->sDevice1Change();
  EXPECT_EQ(p.speed->currentText(), "9600") << "the read values";
  EXPECT_TRUE(p.speed->isEnabled());

  // With the prompt chosen there is no meter for port 1, and writing stays off.
  p.device->setCurrentIndex(0);
  panel->sDevice1Change();
  EXPECT_FALSE(p.caption->isEnabled());
  EXPECT_FALSE(panel->bWriteSet->isEnabled());

  p.device->setCurrentIndex(1);
  panel->sDevice1Change();
  EXPECT_TRUE(p.caption->isEnabled());
  EXPECT_FALSE(Marked(p.caption)) << "back to what was read";
}

// The manual item with a changed speed writes the port line first, keeping the other read values
// of port 2 (8, N, 1, 200, 5000), then profile 99.
TEST_F(G27XPanel, ManualSecondPortWritesItsListsThenProfile99) {
  FillFrom(ReadRecord());
  G27XPortControls& p = panel->port2;
  p.device->setCurrentIndex(p.device->count() - 1);
  panel->sDevice2Change();
  p.speed->setCurrentIndex(SpeedToIndex(19200));
  panel->advancedSettingsPort2Change();
  EXPECT_TRUE(Marked(p.caption));
  EXPECT_EQ(BuildWriteCommands(panel->TakeWriteInput()).commands,
            (std::vector<std::string>{"AT$PORT2=19200,8,N,1,200,5000", "AT$PROFILE2=99"}));
}

// A mode change before any read marks nothing; after the fill, mode index 1 is shown and index 3
// writes as MODEM, the only changed item.
TEST_F(G27XPanel, ModeAndKeysBeforeAndAfterARead) {
  panel->sDevMode->setCurrentIndex(2);
  panel->sDevModeChange();
  EXPECT_FALSE(Marked(panel->lDevMode)) << "nothing read yet";
  FillFrom(ReadRecord());
  EXPECT_EQ(panel->sDevMode->currentIndex(), 1);
  panel->sDevMode->setCurrentIndex(3);
  panel->sDevModeChange();
  EXPECT_TRUE(Marked(panel->lDevMode));
  EXPECT_EQ(BuildWriteCommands(panel->TakeWriteInput()).commands, std::vector<std::string>{"AT$DEVMODE=MODEM"});

  // Clearing first leaves the APN empty so the typed text alone shows the filter.
  panel->sim1.edits[kSimApn]->clear();
  Type(panel->sim1.edits[kSimApn], U("мтс.ru-1"));
  EXPECT_EQ(panel->sim1.edits[kSimApn]->text(), ".ru-1") << "only Latin letters, digits, '-' and '.'";
}

// An unlisted zone in the record leaves index -1 without a mark, so the read is no change; index
// -1 chosen after a listed zone was read is a change, red and blocking writing.
TEST_F(G27XPanel, UnlistedTimeZoneReadIsNoChangeAndAClearedZoneIsRed) {
  TSettingsG27X record = ReadRecord();
  record.TzData = "UTC0";
  FillFrom(record);
  EXPECT_EQ(panel->sTzdata->currentIndex(), -1);
  EXPECT_FALSE(Marked(panel->lTzdata));
  FillFrom(ReadRecord());
  EXPECT_EQ(panel->sTzdata->currentText(), U("Москва (-3)"));
  panel->sTzdata->setCurrentIndex(-1);
  panel->sTzdataChange();
  EXPECT_TRUE(Marked(panel->lTzdata));
  EXPECT_TRUE(PaintedInvalid(panel->sTzdata));
  EXPECT_FALSE(panel->bWriteSet->isEnabled());
}

}  // namespace
}  // namespace tolva::g27x::test
