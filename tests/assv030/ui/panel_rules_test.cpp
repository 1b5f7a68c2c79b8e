// TFrameAssv030's own rules: what is enabled when, the change marks, the red
// fields, the PIN request and the port caption.

#include "panel_fixture.h"

namespace tolva::assv030::test {
namespace {

// Before a read both boxes and the speed list are disabled and the masks show their untouched
// form. Typing an IMEI marks it, but the meter list still sits on its prompt, so writing stays
// disabled.
TEST_F(Assv030Panel, BeforeAReadBothBoxesAreDisabledAndTheSerialNumberCannotBeWritten) {
  EXPECT_FALSE(panel->pNetworkSetAssv30->isEnabled());
  EXPECT_FALSE(panel->pSetAllPortsAssv30->isEnabled());
  EXPECT_FALSE(panel->sSpeed1Assv30->isEnabled());
  EXPECT_EQ(panel->eAbonentAssv30->MaskedText(), QString::fromUtf8(kAbonentUntouched));
  EXPECT_EQ(panel->eAbonentServerAssv30->MaskedText(), QString::fromUtf8(kAbonServerUntouched));
  panel->eImeiAssv30->setText("30099999");
  EXPECT_TRUE(Marked(panel->lImeiAssv30));
  EXPECT_TRUE(panel->ImeiChanged);
  EXPECT_FALSE(panel->bWriteSetAssv30->isEnabled()) << "the meter list shows its prompt";
}

// A read with a preset profile disables the speed list, enables both boxes and leaves no marks, so
// there is nothing to write.
TEST_F(Assv030Panel, AReadFillsTheFieldsWithoutMarks) {
  FillFrom(Record());
  EXPECT_EQ(panel->eApnAssv30->text(), "internet.mts.ru");
  EXPECT_EQ(panel->eImeiAssv30->text(), "30012345");
  EXPECT_EQ(panel->eAbonentAssv30->MaskedText(), "+7(916)123-45-67");
  EXPECT_EQ(panel->eAbonentServerAssv30->MaskedText(), "010.000.005.001");
  EXPECT_EQ(panel->sDevice1Assv30->currentIndex(), 3);
  EXPECT_EQ(panel->sSpeed1Assv30->currentText(), "57600");
  EXPECT_FALSE(panel->sSpeed1Assv30->isEnabled()) << "a preset's port is not edited by hand";
  EXPECT_TRUE(panel->pNetworkSetAssv30->isEnabled());
  EXPECT_TRUE(panel->pSetAllPortsAssv30->isEnabled());
  EXPECT_FALSE(panel->Any());
  EXPECT_FALSE(panel->AnyInvalid());
  EXPECT_FALSE(panel->bWriteSetAssv30->isEnabled());

  // An adapter without a subscriber number leaves the untouched masks unmarked.
  TSettingsASSV30 none = Record();
  none.Abonent.clear();
  none.AbonServer.clear();
  // Refilling from a read without a subscriber leaves the untouched masks equal to the read and
  // therefore unmarked.
  FillFrom(none);
  EXPECT_FALSE(Marked(panel->lAbonentAssv30));
  EXPECT_FALSE(Marked(panel->lAbonentServerAssv30));
  EXPECT_FALSE(panel->bWriteSetAssv30->isEnabled());
}

// Only one field differs at a time, so the write button is enabled exactly when the field is not
// red.
TEST_F(Assv030Panel, TypedValuesAreMarkedAndInvalidOnesPaintedRed) {
  FillFrom(Record());
  struct Case {
    QLineEdit* field;
    QLabel* label;
    const char* text;
    bool red;
  };
  const Case cases[] = {
      {panel->eImeiAssv30, panel->lImeiAssv30, "0", true},
      {panel->eImeiAssv30, panel->lImeiAssv30, "", true},
      {panel->eCTimeountAssv30, panel->lCTimeoutAssv30, "0", true},
      {panel->eCTimeountAssv30, panel->lCTimeoutAssv30, "65535", false},
      {panel->eKeepaliveAssv30, panel->lKeepaliveAssv30, "65536", true},
      {panel->eKeepaliveAssv30, panel->lKeepaliveAssv30, "", true},
      {panel->eAbonentTimeAssv30, panel->lAbonentTimeAssv30, "31", true},
      {panel->eAbonentTimeAssv30, panel->lAbonentTimeAssv30, "2", false},
      {panel->eApnAssv30, panel->lApnAssv30, "", true},
  };
  for (const Case& c : cases) {
    // The read text is saved so the field can be typed back, which must clear both the mark and
    // the red.
    const QString read = c.field->text();
    c.field->setText(QString::fromUtf8(c.text));
    EXPECT_TRUE(Marked(c.label)) << c.field->objectName().toStdString() << " '" << c.text << "'";
    EXPECT_EQ(PaintedInvalid(c.field), c.red) << c.field->objectName().toStdString() << " '" << c.text << "'";
    EXPECT_EQ(panel->bWriteSetAssv30->isEnabled(), !c.red) << c.field->objectName().toStdString();
    c.field->setText(read);  // typed back: neither mark nor red
    EXPECT_FALSE(Marked(c.label));
    EXPECT_FALSE(PaintedInvalid(c.field));
  }
  EXPECT_FALSE(panel->bWriteSetAssv30->isEnabled());
}

// The masked field takes digits only, so the letter in "92a6" is dropped. A part number is red, a
// complete one is accepted and marked, and TakeWriteInput carries the masked form.
TEST_F(Assv030Panel, MaskedFieldsTakeDigitsOnlyAndAPartNumberIsRed) {
  FillFrom(Record());
  panel->eAbonentAssv30->clear();
  panel->eAbonentAssv30->setFocus();
  panel->eAbonentAssv30->setCursorPosition(3);
  Type(panel->eAbonentAssv30, "92a6");
  EXPECT_EQ(panel->eAbonentAssv30->MaskedText(), "+7(926)   -  -  ");
  EXPECT_TRUE(PaintedInvalid(panel->eAbonentAssv30));
  Type(panel->eAbonentAssv30, "0001122");
  EXPECT_FALSE(PaintedInvalid(panel->eAbonentAssv30));
  EXPECT_TRUE(Marked(panel->lAbonentAssv30));
  EXPECT_EQ(panel->TakeWriteInput().edited.Abonent, "+7(926)000-11-22");

  // An octet above 255 is red and a complete address is not. Clearing to the blank mask is not
  // red, but it still differs from the read and stays marked.
  panel->eAbonentServerAssv30->SetMaskedText("256.000.000.001");
  EXPECT_TRUE(PaintedInvalid(panel->eAbonentServerAssv30));
  panel->eAbonentServerAssv30->SetMaskedText("192.168.001.010");
  EXPECT_FALSE(PaintedInvalid(panel->eAbonentServerAssv30));
  panel->eAbonentServerAssv30->clear();
  EXPECT_FALSE(PaintedInvalid(panel->eAbonentServerAssv30));
  EXPECT_TRUE(Marked(panel->lAbonentServerAssv30));
}

// The checkbox follows the read ENABLED state. Unticking marks the field and sets the PIN output
// to "0", and ticking again clears the mark.
TEST_F(Assv030Panel, PinRequestTickedUntickedAndTyped) {
  TSettingsASSV30 enabled = Record();
  enabled.SimPin = "ENABLED";
  FillFrom(enabled);
  EXPECT_TRUE(panel->cbOnOffSimpinAssv30->isChecked());
  EXPECT_FALSE(Marked(panel->lSimpinAssv30));
  panel->cbOnOffSimpinAssv30->setChecked(false);
  EXPECT_TRUE(Marked(panel->lSimpinAssv30));
  EXPECT_EQ(panel->EditedSettings.SimPinOut, "0");
  panel->cbOnOffSimpinAssv30->setChecked(true);
  EXPECT_FALSE(Marked(panel->lSimpinAssv30));

  // After a DISABLED read, ticking with an empty PIN field is at once marked and red. Two digits
  // or "0000" stay red, while "1234" clears it.
  FillFrom(Record());  // "DISABLED"
  panel->cbOnOffSimpinAssv30->setChecked(true);
  EXPECT_TRUE(Marked(panel->lSimpinAssv30));
  EXPECT_TRUE(PaintedInvalid(panel->eSimpinAssv30));
  const std::pair<const char*, bool> pins[] = {{"12", true}, {"1234", false}, {"0000", true}};
  for (const auto& [pin, red] : pins) {
    panel->eSimpinAssv30->setText(pin);
    EXPECT_EQ(PaintedInvalid(panel->eSimpinAssv30), red) << pin;
  }
  // The PIN field hides what is typed.
  EXPECT_EQ(panel->eSimpinAssv30->echoMode(), QLineEdit::Password);
}

// The handler is called directly after each index change. Meter 5 marks the caption, puts it in
// italics and enables writing, while profile 3 unmarks it and shows it underlined.
TEST_F(Assv030Panel, PortCaptionFollowsTheMeterAndTheListsAgainstTheRead) {
  FillFrom(Record());
  const int last = panel->sDevice1Assv30->count() - 1;
  panel->sDevice1Assv30->setCurrentIndex(5);
  panel->sDevice1Assv30Change();
  EXPECT_TRUE(Marked(panel->Label6));
  EXPECT_TRUE(panel->bWriteSetAssv30->isEnabled());
  EXPECT_TRUE(panel->Label6->font().italic());
  panel->sDevice1Assv30->setCurrentIndex(3);
  panel->sDevice1Assv30Change();
  EXPECT_FALSE(Marked(panel->Label6));
  EXPECT_TRUE(panel->Label6->font().underline());

  // A read that showed "Расширенные настройки" for profile 3 with another speed.
  TSettingsASSV30 manual = Record();
  manual.Speed = "9600";
  manual.DeviceIndex = last;
  FillFrom(manual, false);
  EXPECT_EQ(panel->sDevice1Assv30->currentIndex(), last);
  EXPECT_TRUE(panel->sSpeed1Assv30->isEnabled());
  panel->sSpeed1Assv30->setCurrentIndex(panel->sSpeed1Assv30->findText("19200"));
  panel->advancedSettingsChange();
  EXPECT_TRUE(Marked(panel->Label6));
  EXPECT_TRUE(panel->bWriteSetAssv30->isEnabled());
  EXPECT_EQ(panel->TakeWriteInput().port.speedText, "19200");
  panel->sSpeed1Assv30->setCurrentIndex(panel->sSpeed1Assv30->findText("9600"));
  panel->advancedSettingsChange();
  EXPECT_FALSE(Marked(panel->Label6));
  EXPECT_FALSE(panel->bWriteSetAssv30->isEnabled());
  panel->sDevice1Assv30->setCurrentIndex(3);
  panel->sDevice1Assv30Change();
  EXPECT_FALSE(Marked(panel->Label6)) << "the profile read is chosen again";
}

}  // namespace
}  // namespace tolva::assv030::test
