// TFrameG27 after a read: marks, field rules, PINs, mode and meter lists.

#include "panel_fixture.h"

namespace tolva::g27::test {
namespace {

// Filling the panel from a record is not an edit. No caption is marked and writing stays off. Each
// power-timer caption is checked together with its control, and so is the SIM PIN caption, since
// the rule is that a caption is enabled exactly when its control is.
TEST_F(G27Panel, ReadValuesFillTheFieldsUnmarkedWithWritingOff) {
  FillFrom(Model::G27, banner::kG27, G27Record());
  EXPECT_EQ(panel->eApnG27->text(), "TOLVA.DV");
  EXPECT_EQ(panel->eVersionG27->text(), "5.3.4724.30000");
  EXPECT_EQ(panel->cbDevmodeG27->currentText(), U("клиент"));
  EXPECT_EQ(panel->cbActiveportG27->currentText(), "1");
  EXPECT_EQ(panel->port2.device->currentText(), U("СПТ-941"));
  EXPECT_TRUE(panel->pNetworkSetG27->isEnabled());
  EXPECT_FALSE(Marked(panel->lApnG27));
  EXPECT_FALSE(panel->bWriteSetG27->isEnabled());
  EXPECT_FALSE(panel->eWpwrupG27->isEnabled());  // a G27 has no power timers
  for (QLabel* caption : {panel->lWpwrupG27, panel->lInittimeG27, panel->lPwrdntimeG27}) {
    EXPECT_FALSE(caption->isEnabled()) << "a caption looks as its control does";
  }
  EXPECT_TRUE(panel->eSimpinG27->isEnabled());
  EXPECT_TRUE(panel->lSimpinG27->isEnabled());
}

// Each case sets one field and checks its mark and its invalid paint. Writing is on only for a
// marked, valid field. The TCP port refuses "0" and "65536" and takes "502"; "6502" equals the
// value read, so it is neither marked nor painted. The init time takes "-5" but not "12a". An
// empty keep-alive or APN is invalid, but an empty login is not.
TEST_F(G27Panel, NumberFieldsAreMarkedAndCheckedOnlyWhenChanged) {
  FillFrom(Model::G27, banner::kG27, G27Record());
  struct Case {
    QLineEdit* edit;
    QLabel* label;
    const char* text;
    bool marked;
    bool invalid;
  };
  const Case cases[] = {
      {panel->eTCPportG27, panel->lTCPportG27, "0", true, true},
      {panel->eTCPportG27, panel->lTCPportG27, "502", true, false},
      {panel->eTCPportG27, panel->lTCPportG27, "6502", false, false},  // the value read
      {panel->eTCPportG27, panel->lTCPportG27, "65536", true, true},
      {panel->eInittimeG27, panel->lInittimeG27, "12a", true, true},
      {panel->eInittimeG27, panel->lInittimeG27, "-5", true, false},
      {panel->eKeepaliveG27, panel->lKeepaliveG27, "0", true, false},
      {panel->eKeepaliveG27, panel->lKeepaliveG27, "", true, true},
      {panel->eApnG27, panel->lApnG27, "", true, true},
      {panel->eLoginG27, panel->lLoginG27, "", true, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.edit->objectName().toStdString() + "=" + c.text);
    c.edit->setText(U(c.text));
    EXPECT_EQ(Marked(c.label), c.marked);
    EXPECT_EQ(PaintedInvalid(c.edit), c.invalid);
    EXPECT_EQ(panel->bWriteSetG27->isEnabled(), c.marked && !c.invalid);
    // Refilling clears the previous case's edit, so each case's mark and paint come from its own
    // text only.
    panel->FillPanel();  // back to the read values for the next case
  }
}

// Writing needs every field valid and at least one marked. "0" and "x" make two fields invalid.
// Mending the port alone leaves the timeout invalid, so writing stays off; "15" turns it on.
// Returning both fields to "10" and "6502" leaves nothing marked, so writing goes off again.
TEST_F(G27Panel, TwoInvalidFieldsKeepWritingOffUntilBothAreMended) {
  FillFrom(Model::G27, banner::kG27, G27Record());
  panel->eTCPportG27->setText("0");
  panel->eCTimeountG27->setText("x");
  panel->eTCPportG27->setText("502");
  EXPECT_FALSE(panel->bWriteSetG27->isEnabled());
  panel->eCTimeountG27->setText("15");
  EXPECT_TRUE(panel->bWriteSetG27->isEnabled());
  EXPECT_EQ(panel->EditedSettings.CTimeout, "15");
  panel->eCTimeountG27->setText("10");
  panel->eTCPportG27->setText("6502");
  EXPECT_FALSE(panel->bWriteSetG27->isEnabled());
  // Returning to the read value empties the edited copy; it is not set to the read value.
  EXPECT_EQ(panel->EditedSettings.TcpPort, "");
}

// Each row gives the state read, the box and the PIN typed, and what follows: the mark, the paint
// and the value the write would send. A PIN of three digits or of all zeros is refused. Unchecking
// a PIN read as ENABLED sends "0". Keeping the box as read with no new PIN is no change. UNKNOWN
// behaves as off: checking it is a change that still needs a PIN.
TEST_F(G27Panel, PinBoxesFollowTheStateRead) {
  struct Case {
    const char* name;
    bool sms;           // the SMS PIN, else the SIM PIN
    const char* state;  // as read
    bool check;
    const char* pin;
    bool marked;
    bool invalid;
    const char* out;
  };
  const Case cases[] = {
      {"OnWithoutPin", false, "DISABLED", true, "", true, true, ""},
      {"OnWithPin", false, "DISABLED", true, "4711", true, false, "4711"},
      {"OnWithZeros", false, "DISABLED", true, "0000", true, true, "0000"},
      {"OnWithThree", false, "DISABLED", true, "123", true, true, "123"},
      {"Off", false, "ENABLED", false, "", true, false, "0"},
      {"StaysOnNewPin", false, "ENABLED", true, "1234", true, false, "1234"},
      {"StaysOnNoPin", false, "ENABLED", true, "", false, false, ""},
      {"StaysOff", false, "DISABLED", false, "1234", false, false, ""},
      {"SmsUnknownChecked", true, "UNKNOWN", true, "", true, true, ""},
      {"SmsUnknownUnchecked", true, "UNKNOWN", false, "", false, false, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // A fresh record for each case; only the PIN state under test differs from it.
    TSettingsG27 record = G27Record();
    (c.sms ? record.SmsPin : record.SimPin) = c.state;
    FillFrom(Model::G27, banner::kG27, record);
    QCheckBox* box = c.sms ? panel->cbOnOffSmspinG27 : panel->cbOnOffSimpinG27;
    QLineEdit* edit = c.sms ? panel->eSmspinG27 : panel->eSimpinG27;
    QLabel* label = c.sms ? panel->lSmspinG27 : panel->lSimpinG27;
    edit->setText(U(c.pin));
    box->setChecked(c.check);
    EXPECT_EQ(Marked(label), c.marked);
    EXPECT_EQ(PaintedInvalid(edit), c.invalid);
    EXPECT_EQ(c.sms ? panel->EditedSettings.SmsPinOut : panel->EditedSettings.SimPinOut, c.out);
    EXPECT_EQ(panel->bWriteSetG27->isEnabled(), c.marked && !c.invalid);
  }
}

// The monitor mark compares with a value read. With "0" read, checking marks the caption and makes
// the edited value "1", and unchecking removes the mark. From G27Record nothing is marked even
// when checked.
TEST_F(G27Panel, MonitorIsMarkedOnlyAgainstAValueRead) {
  TSettingsG27 record = G27Record();
  record.Monitor = "0";
  FillFrom(Model::H48, banner::kH48, record);
  panel->cbOnOffMonitorG27->setChecked(true);
  EXPECT_TRUE(Marked(panel->lOnOffMonitorG27));
  EXPECT_EQ(panel->EditedSettings.Monitor, "1");
  panel->cbOnOffMonitorG27->setChecked(false);
  EXPECT_FALSE(Marked(panel->lOnOffMonitorG27));

  FillFrom(Model::H48, banner::kH48, G27Record());  // no monitor value read
  panel->cbOnOffMonitorG27->setChecked(true);
  EXPECT_FALSE(Marked(panel->lOnOffMonitorG27));
}

// Index 3 disables every network control, including the power timers, the active port and both PIN
// pairs; only the mode list stays usable. Its edited value is the index as text. Index 1 is the
// mode read. Choosing it re-enables the network controls but not the G27's power timers, puts the
// active port back to "1", and leaves no mark and no writing.
TEST_F(G27Panel, ModemModeDisablesTheNetworkFieldsAndClientModeBringsThemBack) {
  FillFrom(Model::G27, banner::kG27, G27Record());
  panel->cbDevmodeG27->setCurrentIndex(3);
  panel->cbDevmodeG27Change();
  const QWidget* networkControls[] = {
      panel->eApnG27,         panel->eServer1G27,      panel->eLoginG27,        panel->ePasswordG27,
      panel->eTCPportG27,     panel->eKeepaliveG27,    panel->eCTimeountG27,    panel->eWpwrupG27,
      panel->eInittimeG27,    panel->ePwrdntimeG27,    panel->cbActiveportG27,  panel->cbOnOffSimpinG27,
      panel->eSimpinG27,      panel->cbOnOffSmspinG27, panel->eSmspinG27,       panel->cbOnOffMonitorG27};
  for (const QWidget* control : networkControls) EXPECT_FALSE(control->isEnabled()) << control->objectName().toStdString();
  EXPECT_TRUE(panel->cbDevmodeG27->isEnabled());
  EXPECT_TRUE(Marked(panel->lDevmodeG27));
  EXPECT_EQ(panel->EditedSettings.DevMode, "3");

  panel->cbDevmodeG27->setCurrentIndex(1);
  panel->cbDevmodeG27Change();
  for (QWidget* control : {static_cast<QWidget*>(panel->eApnG27), static_cast<QWidget*>(panel->eTCPportG27),
                           static_cast<QWidget*>(panel->cbActiveportG27), static_cast<QWidget*>(panel->eSimpinG27)}) {
    EXPECT_TRUE(control->isEnabled()) << control->objectName().toStdString();
  }
  EXPECT_FALSE(panel->eWpwrupG27->isEnabled());
  EXPECT_EQ(panel->cbActiveportG27->currentText(), "1");
  EXPECT_FALSE(Marked(panel->lDevmodeG27));
  EXPECT_FALSE(panel->bWriteSetG27->isEnabled());
}

// Meter index 0 is not a usable choice. It forces the slowest line (300 bit/s, 7 bits, 1 stop, no
// parity), locks the speed list, and turns writing off even though the APN edit had turned it on.
TEST_F(G27Panel, MeterPromptSetsTheSlowestLineAndForbidsWriting) {
  FillFrom(Model::G27, banner::kG27, G27Record());
  panel->eApnG27->setText("internet");
  ASSERT_TRUE(panel->bWriteSetG27->isEnabled());
  panel->port1.device->setCurrentIndex(0);
  panel->sDevice1G27Change();
  EXPECT_EQ(panel->port1.speed->currentText(), "300");
  EXPECT_EQ(panel->port1.bits->currentText(), "7");
  EXPECT_EQ(panel->port1.stop->currentText(), "1");
  EXPECT_EQ(panel->port1.parity->currentText(), "None");
  EXPECT_FALSE(panel->port1.speed->isEnabled());
  EXPECT_FALSE(panel->bWriteSetG27->isEnabled());
}

// Preset 3 differs from the manual item read, so port 1 is marked and Profile1 becomes 3. The last
// item is the manual one. Choosing it shows the line read (19200), unlocks the lists and clears
// the port flag, because nothing differs any more. Only a changed speed (index 5) then marks the
// port and enables writing.
TEST_F(G27Panel, ManualItemShowsTheReadLineUnlockedAndProfileZeroIsNoChange) {
  TSettingsG27 record = G27Record();
  record.Profile1 = 0;
  record.Device1 = ManualPresetIndex();
  record.Speed1 = 19200;
  FillFrom(Model::G27, banner::kG27, record);
  panel->port1.device->setCurrentIndex(3);
  panel->sDevice1G27Change();
  EXPECT_TRUE(Marked(panel->port1.caption));
  EXPECT_EQ(panel->EditedSettings.Profile1, 3);

  panel->port1.device->setCurrentIndex(panel->port1.device->count() - 1);
  panel->sDevice1G27Change();
  EXPECT_EQ(panel->port1.speed->currentText(), "19200");
  EXPECT_TRUE(panel->port1.speed->isEnabled());
  EXPECT_FALSE(Marked(panel->port1.caption));
  EXPECT_FALSE(panel->ChangeFlags[kFlagPort1]);

  panel->port1.speed->setCurrentIndex(5);
  panel->advancedSettingsPort1Change();
  EXPECT_TRUE(Marked(panel->port1.caption));
  EXPECT_TRUE(panel->bWriteSetG27->isEnabled());
}

// Device2 = 0 leaves port 2 without a meter. A G27 then refuses writing despite a valid APN
// change; a G27Nano and an H48 write.
TEST_F(G27Panel, OnlyAG27NeedsAMeterOnItsSecondPort) {
  for (auto [model, bannerCode, writable] :
       {std::tuple{Model::G27, banner::kG27, false}, std::tuple{Model::G27Nano, banner::kG27Nano, true},
        std::tuple{Model::H48, banner::kH48, true}}) {
    SCOPED_TRACE(static_cast<int>(model));
    TSettingsG27 record = G27Record();
    record.Device2 = 0;
    FillFrom(model, bannerCode, record);
    panel->eApnG27->setText("internet");
    EXPECT_EQ(panel->bWriteSetG27->isEnabled(), writable);
  }
}

// Choosing a model without a read rebuilds captions and lists. The H48 has three modes, an RS485
// second active port, no active port chosen (-1) and a disabled network box. The G27Nano hides
// port 2 and has no active ports. The G27 shows port 2 again and has four modes. Each Choose must
// undo what the previous one set.
TEST_F(G27Panel, ModelPreparationSetsCaptionsAndLists) {
  Choose(Model::H48);
  EXPECT_EQ(panel->port1.caption->text(), U("Настройки порта RS232:"));
  EXPECT_EQ(panel->port2.caption->text(), U("Настройки порта RS485:"));
  EXPECT_EQ(panel->cbDevmodeG27->count(), 3);
  EXPECT_EQ(panel->cbActiveportG27->itemText(1), "RS485");
  EXPECT_EQ(panel->cbActiveportG27->currentIndex(), -1);
  EXPECT_FALSE(panel->pNetworkSetG27->isEnabled());

  Choose(Model::G27Nano);
  EXPECT_TRUE(panel->port2.box->isHidden());
  EXPECT_EQ(panel->port1.caption->text(), U("Настройки порта:"));
  EXPECT_EQ(panel->cbActiveportG27->count(), 0);

  Choose(Model::G27);
  EXPECT_FALSE(panel->port2.box->isHidden());
  EXPECT_EQ(panel->cbDevmodeG27->count(), 4);
}

// Characters typed one by one pass through the key filters. The APN drops the comma and the space
// but keeps letters, dots, hyphens and digits; the keep-alive field keeps digits only.
TEST_F(G27Panel, KeyFiltersSwallowRefusedCharacters) {
  FillFrom(Model::G27, banner::kG27, G27Record());
  panel->eApnG27->clear();
  Type(panel->eApnG27, "int,er net.ru-1");
  EXPECT_EQ(panel->eApnG27->text(), "internet.ru-1");
  panel->eKeepaliveG27->clear();
  Type(panel->eKeepaliveG27, "4a5-");
  EXPECT_EQ(panel->eKeepaliveG27->text(), "45");
}

}  // namespace
}  // namespace tolva::g27::test
