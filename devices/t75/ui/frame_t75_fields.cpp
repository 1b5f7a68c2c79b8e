// TFrameT75: the network fields and the port lists, their marks and rules.

#include <QApplication>

#include "core/settings/port_codes.h"
#include "core/settings/presets.h"
#include "devices/t75/ui/frame_t75.h"
#include "gui/change_marks.h"
#include "gui/widget_text.h"

namespace tolva {

using namespace t75;

// The write button's state comes from T75Edits::CanWrite for the meter chosen in sDeviceT75, so it
// follows the device list as well as the edits.
bool TFrameT75::CanWrite() const { return T75Edits::CanWrite(sDeviceT75->currentIndex()); }

void TFrameT75::UpdateWriteButton() { bWriteSetT75->setEnabled(CanWrite()); }

// The handler runs once either way: directly when the field already holds the text, otherwise
// through the textChanged connection made in ConnectHandlers. So a caller always gets the key
// edited, marked and checked.
void TFrameT75::SetKeyText(const std::string& text) {
  const QString value = ui::Q(text);
  if (eAccessKeyT75->text() == value) {
    eAccessKeyT75Change();
  } else {
    eAccessKeyT75->setText(value);  // textChanged runs the handler
  }
}

// As with the key, QSpinBox emits valueChanged only when the value really changes, so an equal
// value calls the handler directly. A new value is clamped to the kMinPower..kMaxPower range set
// in BuildNetworkBox.
void TFrameT75::SetPower(int value) {
  if (ePowerT75->value() == value) {
    ePowerT75Change();
  } else {
    ePowerT75->setValue(value);  // valueChanged runs the handler
  }
}

void TFrameT75::cbModeT75Change() {
  // With no selection (index -1), an empty mode is passed rather than whatever text the list
  // shows.
  ChangeMode(cbModeT75->currentIndex() >= 0 ? ui::S(cbModeT75->currentText()) : std::string());
  MarkChanged(lModeT75, ModeChanged);
  UpdateWriteButton();
}

// The invalid mark follows BandInvalid, so it must run after ChangeBand has updated that flag.
void TFrameT75::ShowBandState() { MarkInvalid(cbChannelT75, BandInvalid); }

void TFrameT75::cbChannelT75Change() {
  ChangeBand(cbChannelT75->currentIndex());
  MarkChanged(lChannelT75, BandChanged);
  ShowBandState();
  UpdateWriteButton();
}

void TFrameT75::ePowerT75Change() {
  ChangePower(ePowerT75->value());
  MarkChanged(lPowerT75, PowerChanged);
  UpdateWriteButton();
}

// This is kept apart from the handler so that LoadNetworkValues can show a key that is too long
// for the field after calling ChangeKey itself.
void TFrameT75::ShowKeyState() {
  MarkChanged(lAccessKeyT75, KeyChanged);
  MarkInvalid(eAccessKeyT75, KeyInvalid);
}

void TFrameT75::eAccessKeyT75Change() {
  ChangeKey(ui::S(eAccessKeyT75->text()));
  ShowKeyState();
  UpdateWriteButton();
}

// Only the label marks are cleared; ModeChanged and the other flags keep their values until the
// caller resets them.
void TFrameT75::UnmarkNetworkLabels() {
  for (QLabel* label : {lAccessKeyT75, lChannelT75, lModeT75, lPowerT75}) MarkChanged(label, false);
}

// Label9 is the port box's title, so this also clears the mark left by the device and line lists.
void TFrameT75::ClearChangeMarks() {
  UnmarkNetworkLabels();
  MarkChanged(Label9, false);
}

// --- The port -------------------------------------------------------------

void TFrameT75::AppendMeterName(const std::string& name) { sDeviceT75->addItem(ui::Q(name)); }

// The lists are bundled in the order device, speed, data bits, stop bits, parity, which is the
// order the ui helpers take them in.
ui::PortLists TFrameT75::Port() const { return {sDeviceT75, sSpeedT75, sBitT75, sStopBitT75, sParityT75}; }

void TFrameT75::ApplyPreset(int presetIndex) { ui::ShowPresetLine(Port(), presetIndex); }

// When ShowMeter is false, the device list keeps its selection and only the line lists are reset
// to CurrentSettings.
void TFrameT75::ShowPortSettings() {
  const TSettingsT75& s = CurrentSettings;
  if (ShowMeter) sDeviceT75->setCurrentIndex(s.DeviceIndex);
  // ShowLine takes parity before stop bits, unlike the order of the bundle.
  ui::ShowLine(Port(), s.Speed, s.DataBits, s.Parity, s.StopBits);
}

void TFrameT75::LockPortLists() { ui::SetLineListsEnabled(Port(), false); }
void TFrameT75::UnlockPortLists() { ui::SetLineListsEnabled(Port(), true); }

void TFrameT75::ClearPortControls() {
  ui::ClearPortLists(Port());
  eVersionT75->clear();
  eImeiT75->clear();
}

void TFrameT75::sDeviceT75Change() {
  // The callback re-shows the saved line without touching the device choice, then sets ShowMeter
  // back to true so later calls select the meter again.
  ui::TakeMeterChoice(Port(), !host_.GetShell().Link().PortName().empty(), Label9, [this] {
    ShowMeter = false;
    ShowPortSettings();
    ShowMeter = true;
  });
  // The chosen index and the list's last index are both passed on.
  ChangeMeter(sDeviceT75->currentIndex(), sDeviceT75->count() - 1);
  MarkChanged(Label9, PortChanged);
  UpdateWriteButton();
}

void TFrameT75::advancedSettingsChange() {
  // ChangePort takes speed, data bits, stop bits and parity, then the device index last.
  ChangePort(sSpeedT75->currentIndex(), sBitT75->currentIndex(), sStopBitT75->currentIndex(),
             sParityT75->currentIndex(), sDeviceT75->currentIndex());
  MarkChanged(Label9, PortChanged);
  UpdateWriteButton();
}

void TFrameT75::ConnectHandlers() {
  // These two fire on programmatic changes too, which SetKeyText and SetPower rely on.
  connect(eAccessKeyT75, &QLineEdit::textChanged, this, [this] { eAccessKeyT75Change(); });
  connect(ePowerT75, &QSpinBox::valueChanged, this, [this] { ePowerT75Change(); });
  for (QObject* field : std::initializer_list<QObject*>{cbChannelT75, ePowerT75}) {
    field->installEventFilter(this);
  }
  // Lists run their handlers only when the user picks an item.
  connect(cbModeT75, &QComboBox::activated, this, [this] { cbModeT75Change(); });
  // Because activated ignores setCurrentIndex, LoadNetworkValues calls cbChannelT75Change itself
  // after setting the index.
  connect(cbChannelT75, &QComboBox::activated, this, [this] { cbChannelT75Change(); });
  connect(sDeviceT75, &QComboBox::activated, this, [this] { sDeviceT75Change(); });
  // All four line lists share one handler, which sends every index again, not just the one that
  // changed.
  for (QComboBox* list : {sSpeedT75, sBitT75, sStopBitT75, sParityT75}) {
    connect(list, &QComboBox::activated, this, [this] { advancedSettingsChange(); });
  }
  connect(bReadSetT75, &QPushButton::clicked, this, [this] { bReadSetT75Click(); });
  connect(bWriteSetT75, &QPushButton::clicked, this, [this] { bWriteSetT75Click(); });
  connect(miSaveNetworkSetT75, &QAction::triggered, this, [this] { miSaveNetworkSetT75Click(); });
  connect(miLoadNetworkSetT75, &QAction::triggered, this, [this] { miLoadNetworkSetT75Click(); });
  connect(miPrevNetworkSetT75, &QAction::triggered, this, [this] { miPrevNetworkSetT75Click(); });
}

}  // namespace tolva
