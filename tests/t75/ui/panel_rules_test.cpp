// TFrameT75 without a modem: its controls, what it marks, what it refuses.

#include "panel_fixture.h"

namespace tolva::t75::test {
namespace {

// Checks the panel as ResetPanel leaves it in the fixture's SetUp, before any read.
TEST_F(T75Panel, ControlsCarryTheirNamesCaptionsAndLimits) {
  EXPECT_EQ(panel->cbModeT75->count(), 4);
  EXPECT_EQ(panel->cbModeT75->itemText(1), "CANPROXY");
  // U() is used for every expectation holding non-ASCII text.
  EXPECT_EQ(panel->cbChannelT75->itemText(2), U("3) 868.7-869.2МГц"));
  EXPECT_EQ(panel->ePowerT75->minimum(), -16);
  EXPECT_EQ(panel->ePowerT75->maximum(), 14);
  EXPECT_EQ(panel->eAccessKeyT75->maxLength(), 60);
  EXPECT_EQ(panel->lPowerT75->text(), U("Мощность излучения (-16dBm .. 14dBm)"));
  EXPECT_EQ(panel->sDeviceT75->itemText(0), U("Нажать для выбора прибора учета:"));
  EXPECT_EQ(panel->sDeviceT75->itemText(panel->sDeviceT75->count() - 1), U("Расширенные настройки"));
  EXPECT_EQ(panel->sSpeedT75->count(), 10);
  // The button is found by its object name, which checks the name and the caption together.
  EXPECT_EQ(panel->findChild<QPushButton*>("bReadSetT75")->text(), U("Определение настроек"));
  // Before a read: the network box (and with it the settings-file picture) is disabled.
  EXPECT_FALSE(panel->pNetworkSetT75->isEnabled());
  EXPECT_FALSE(panel->Image3->isEnabled());
  EXPECT_FALSE(panel->pSetPortT75->isEnabled());
  EXPECT_FALSE(panel->bWriteSetT75->isEnabled());
}

TEST_F(T75Panel, APowerBackAtItsReadValueLosesItsMarkAndTheWriteButton) {
  // FillFrom leaves the panel as a read of Record() would: power 5, band 2, key "tolva-net.01",
  // port 9600 8N1.
  FillFrom(Record());
  EXPECT_TRUE(panel->pNetworkSetT75->isEnabled());
  // The combo index is the band minus one: Band 2 shows at index 1, and index 0 is written back as
  // Band 1.
  EXPECT_EQ(panel->cbChannelT75->currentIndex(), 1);
  EXPECT_EQ(panel->ePowerT75->value(), 5);
  EXPECT_FALSE(panel->bWriteSetT75->isEnabled());
  panel->ePowerT75->setValue(7);
  EXPECT_TRUE(Marked(panel->lPowerT75));
  EXPECT_TRUE(panel->bWriteSetT75->isEnabled());
  // The mark compares with the value that was read, not the previous edit: 5 → 7 marks, 7 → 5
  // unmarks.
  panel->ePowerT75->setValue(5);
  EXPECT_FALSE(Marked(panel->lPowerT75));
  EXPECT_FALSE(panel->bWriteSetT75->isEnabled());
}

TEST_F(T75Panel, AClearedKeyIsRedAndBlocksTheWriteWhateverElseChanged) {
  FillFrom(Record());
  // The mode change alone enables the write, so the key check below must override a pending
  // change.
  panel->cbModeT75->setCurrentIndex(2);
  panel->cbModeT75Change();
  ASSERT_TRUE(panel->bWriteSetT75->isEnabled());
  panel->eAccessKeyT75->clear();
  // An empty key is both painted red and flagged in KeyInvalid.
  EXPECT_TRUE(PaintedInvalid(panel->eAccessKeyT75));
  EXPECT_TRUE(panel->KeyInvalid);
  EXPECT_FALSE(panel->bWriteSetT75->isEnabled());
  panel->eAccessKeyT75->setText("new.key-1");
  EXPECT_FALSE(PaintedInvalid(panel->eAccessKeyT75));
  // Any non-empty valid key re-enables the write, because the mode change is still pending.
  EXPECT_TRUE(panel->bWriteSetT75->isEnabled());
}

TEST_F(T75Panel, APresetMarksThePortEvenWithTheReadValuesAndTheLastItemShowsThemAgain) {
  FillFrom(Record());
  panel->sDeviceT75->setCurrentIndex(1);  // "По умолчанию": 9600 8N1, as read
  panel->sDeviceT75Change();
  // Choosing a preset marks the port even when its values equal the read ones.
  EXPECT_TRUE(Marked(panel->Label9));
  EXPECT_TRUE(panel->PortChanged);
  // While a preset is chosen, the speed comes from it and cannot be edited.
  EXPECT_FALSE(panel->sSpeedT75->isEnabled());
  panel->sDeviceT75->setCurrentIndex(8);  // СПТ-941: 2400
  panel->sDeviceT75Change();
  EXPECT_EQ(panel->sSpeedT75->currentText(), "2400");
  // TakeWriteInput carries the chosen preset's index into the write.
  EXPECT_EQ(panel->TakeWriteInput().port.meterIndex, 8);

  panel->sDeviceT75->setCurrentIndex(panel->sDeviceT75->count() - 1);
  panel->sDeviceT75Change();
  // The last item restores the values that were read: 9600 again, no mark, speed editable.
  EXPECT_EQ(panel->sSpeedT75->currentText(), "9600");
  EXPECT_FALSE(Marked(panel->Label9));
  EXPECT_FALSE(panel->PortChanged);
  EXPECT_TRUE(panel->sSpeedT75->isEnabled());

  panel->sParityT75->setCurrentIndex(2);
  panel->advancedSettingsChange();
  EXPECT_TRUE(Marked(panel->Label9));
  // Parity index 2 comes out as "E" in the port string that the write sends.
  EXPECT_EQ(PortSettingsString(panel->TakeWriteInput().port), "9600,8,E,1,200,5000");
  panel->sParityT75->setCurrentIndex(0);
  panel->advancedSettingsChange();
  // Back at index 0 (the read's "N") the mark goes, so under the last item the mark follows the
  // comparison with the read values.
  EXPECT_FALSE(Marked(panel->Label9));
}

TEST_F(T75Panel, TypedKeysTheFieldsRefuseAreDropped) {
  FillFrom(Record());
  panel->ePowerT75->findChild<QLineEdit*>()->clear();
  // Type delivers key events: the second minus and the "x" are refused, leaving "-12".
  Type(panel->ePowerT75, "--1x2");
  EXPECT_EQ(panel->ePowerT75->findChild<QLineEdit*>()->text(), "-12");
  EXPECT_EQ(panel->ePowerT75->value(), -12);
  // With everything selected, the typed minus replaces the old text instead of being refused as a
  // second sign.
  panel->ePowerT75->findChild<QLineEdit*>()->selectAll();  // typed over, the old minus goes
  Type(panel->ePowerT75, "-3");
  EXPECT_EQ(panel->ePowerT75->value(), -3);

  panel->eAccessKeyT75->clear();
  Type(panel->eAccessKeyT75, U("ab;c й-1.2 "));
  // The semicolon, the space and the Cyrillic letter are refused; letters, digits, "-" and "." are
  // kept.
  EXPECT_EQ(panel->eAccessKeyT75->text(), "abc-1.2");
}

TEST_F(T75Panel, ABandWithoutASelectionAfterAChangeIsRed) {
  FillFrom(Record());
  // Index -1 leaves the combo box with no selection.
  panel->cbChannelT75->setCurrentIndex(-1);
  panel->cbChannelT75Change();
  EXPECT_TRUE(Marked(panel->lChannelT75));
  EXPECT_TRUE(PaintedInvalid(panel->cbChannelT75));
  EXPECT_TRUE(panel->BandInvalid);
  panel->cbChannelT75->setCurrentIndex(0);
  panel->cbChannelT75Change();
  EXPECT_FALSE(PaintedInvalid(panel->cbChannelT75));
  // The band now differs from the read value 2, so the write is enabled.
  EXPECT_TRUE(panel->bWriteSetT75->isEnabled());
  EXPECT_EQ(panel->TakeWriteInput().edited.Band, 1);
}

}  // namespace
}  // namespace tolva::t75::test
