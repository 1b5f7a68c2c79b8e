/*
 * Implements the switch panel's behaviour around remembered_, each port's settings as last set by
 * a read or a write. onSettingsChange compares the lists with remembered_ to mark ports changed
 * and enable the write button. A read first clears the panel; its worker fills remembered_ through
 * SetPortSettings and then calls ApplyPortSettings. A write captures the current choices with
 * TakeChoices before its worker starts. BeginOperation and EndOperation lock and unlock pS54_
 * around each operation.
 */
#include "devices/switch/ui/frame_s54.h"

#include "gui/panel_host.h"
#include "core/settings/port_codes.h"
#include "core/settings/presets.h"
#include "devices/switch/switch_operations.h"
#include "gui/change_marks.h"

namespace tolva {

namespace {

// Returns -1 when the list has no current item, the same no-selection value SwitchPortSettings
// uses.
int Selected(const QComboBox* list) { return list->currentIndex(); }

}  // namespace

void TFrameS54::AppendMeterName(const std::string& name) {
  for (PortControls& c : ports_) c.device->addItem(QString::fromStdString(name));
}

void TFrameS54::ResetPanel() {
  for (int port = 1; port <= 4; ++port) {
    PortControls& c = ports_[port - 1];
    remembered_[port - 1] = s54::SwitchPortSettings{};
    c.device->setCurrentIndex(0);
    // Index -1 clears the selection, so each port starts with no speed, data bits, stop bits or
    // parity chosen.
    for (QComboBox* list : {c.speed, c.dataBits, c.stopBits, c.parity}) list->setCurrentIndex(-1);
    ShowMark(c, false);
    c.parameterBox->setEnabled(false);
  }
  bWriteSetS54_->setEnabled(false);
}

void TFrameS54::EnableControls() { SetPortListsAndReadEnabled(true); }
void TFrameS54::DisableControls() { SetPortListsAndReadEnabled(false); }

void TFrameS54::SetPortListsAndReadEnabled(bool enabled) {
  // The write button follows the change marks alone.
  for (PortControls& c : ports_)
    for (QComboBox* list : {c.device, c.speed, c.dataBits, c.stopBits, c.parity}) list->setEnabled(enabled);
  bReadSetS54_->setEnabled(enabled);
}

void TFrameS54::BeginOperation() { LockForOperation(pS54_); }

void TFrameS54::EndOperation() { UnlockAfterOperation(pS54_); }

void TFrameS54::bReadSetS54Click() {
  ResetPanel();
  BeginOperation();
  // The last meter item is the manual one. After a read every port shows it, which lets
  // onSettingsChange enable each parameter box.
  const int manualDevice = ports_[0].device->count() - 1;
  auto* worker = new s54::TReadConfS54Thread(host_.GetShell(), *this, manualDevice);
  slot_.Attach(worker);
  worker->Start();
}

void TFrameS54::bWriteSetS54Click() {
  BeginOperation();
  // choices_ is stored by value in the worker, so the selections are fixed at this moment.
  auto* worker = new s54::TWriteConfS54Thread(host_.GetShell(), *this, TakeChoices());
  slot_.Attach(worker);
  worker->Start();
}

s54::PortChoices TFrameS54::TakeChoices() const {
  s54::PortChoices choices;
  for (int port = 1; port <= 4; ++port) {
    const PortControls& c = ports_[port - 1];
    // Field order follows SwitchPortSettings: speed, dataBits, parity, stopBits, device.
    choices[port - 1].selected = {Selected(c.speed), Selected(c.dataBits), Selected(c.parity),
                                  Selected(c.stopBits), Selected(c.device)};
    choices[port - 1].changed = c.changed;
    choices[port - 1].current = remembered_[port - 1];  // the journal's old line
  }
  return choices;
}

int TFrameS54::PortOfDeviceList(const QComboBox* list) const {
  for (int port = 1; port <= 4; ++port)
    if (ports_[port - 1].device == list) return port;
  // Returns 0 for a list that belongs to no port; EncoderIndexDevice then does nothing.
  return 0;
}

void TFrameS54::sDeviceChange(QComboBox* sender) {
  EncoderIndexDevice(sender->currentIndex(), sender);
  onSettingsChange();
}

void TFrameS54::EncoderIndexDevice(int index, QComboBox* list) {
  const int port = PortOfDeviceList(list);
  if (port == 0 || index < 0 || index >= kPresetCapacity) return;
  const TStructSetDevice& preset = PresetTable[index];
  PortControls& c = ports_[port - 1];
  // Speed is matched by text because the preset's code goes through IndexToSpeed, while this list
  // follows the switch's own table. A rate the switch lacks makes findText return -1 and clears
  // the speed.
  c.speed->setCurrentIndex(c.speed->findText(QString::number(IndexToSpeed(preset.speedCode))));
  // The data bits, stop bits and parity codes are used directly as list indices.
  c.dataBits->setCurrentIndex(preset.dataBitsCode);
  c.stopBits->setCurrentIndex(preset.stopBitsCode);
  c.parity->setCurrentIndex(preset.parityCode);
}

bool TFrameS54::SameAsRemembered(int port) const {
  const PortControls& c = ports_[port - 1];
  const s54::SwitchPortSettings shown{Selected(c.speed), Selected(c.dataBits), Selected(c.parity),
                                      Selected(c.stopBits), Selected(c.device)};
  return shown == remembered_[port - 1];
}

void TFrameS54::ShowMark(PortControls& c, bool changed) {
  c.changed = changed;
  // The shared mark keeps a greyed caption grey; the caption stays italic.
  MarkChanged(c.caption, changed);
  QFont font = c.caption->font();
  font.setItalic(true);
  c.caption->setFont(font);
}

void TFrameS54::onSettingsChange() {
  bool anyChanged = false;
  for (int port = 1; port <= 4; ++port) {
    PortControls& c = ports_[port - 1];
    // A port whose meter list is on the prompt (item 0) is never marked, whatever its parameters
    // show. With a meter chosen, a remembered 9600 shown as 19200 marks the port.
    const bool changed = c.device->currentIndex() != 0 && !SameAsRemembered(port);
    ShowMark(c, changed);
    anyChanged = anyChanged || changed;
    // Only the last meter item, the manual one, lets the parameter lists be edited.
    c.parameterBox->setEnabled(c.device->currentIndex() == c.device->count() - 1);
  }
  bWriteSetS54_->setEnabled(anyChanged);
}

void TFrameS54::ApplyPortSettings() {
  for (int port = 1; port <= 4; ++port) {
    PortControls& c = ports_[port - 1];
    const s54::SwitchPortSettings& s = remembered_[port - 1];
    c.device->setCurrentIndex(s.device);
    c.speed->setCurrentIndex(s.speed);
    c.dataBits->setCurrentIndex(s.dataBits);
    c.stopBits->setCurrentIndex(s.stopBits);
    c.parity->setCurrentIndex(s.parity);
    c.changed = false;
  }
  // setCurrentIndex does not emit activated, so the marks are recomputed here explicitly. A port
  // left equal to remembered_ ends up unmarked.
  onSettingsChange();
}

void TFrameS54::SetPortSettings(int port, const s54::SwitchPortSettings& settings) {
  // Only remembered_ is updated. The controls change when ApplyPortSettings runs.
  if (port >= 1 && port <= 4) remembered_[port - 1] = settings;
}

s54::SwitchPortSettings TFrameS54::PortSettings(int port) const {
  // Outside 1..4 this returns default settings, all -1 with device 0.
  return port >= 1 && port <= 4 ? remembered_[port - 1] : s54::SwitchPortSettings{};
}

PortControls TFrameS54::GetPortControls(int port) const {
  return port >= 1 && port <= 4 ? ports_[port - 1] : PortControls{};
}

QComboBox* TFrameS54::GetDeviceList(int port) const {
  return port >= 1 && port <= 4 ? ports_[port - 1].device : nullptr;
}

}  // namespace tolva
