// TFrameG27X: the meter lists and the four parameter lists of each port.

#include "core/ops/shell.h"
#include "core/settings/port_codes.h"
#include "core/settings/presets.h"
#include "devices/g27x/ui/frame_g27x.h"
#include "gui/change_marks.h"

namespace tolva {

using namespace g27x;

void TFrameG27X::AppendMeterName(const std::string& name) {
  port1.device->addItem(QString::fromStdString(name));
  port2.device->addItem(QString::fromStdString(name));
}

void TFrameG27X::ApplyPreset(int port, int presetIndex) {
  if (presetIndex < 0 || presetIndex >= kPresetCapacity) presetIndex = 0;
  const TStructSetDevice& preset = PresetTable[presetIndex];
  G27XPortControls& c = Port(port);
  c.speed->setCurrentIndex(preset.speedCode);
  c.bits->setCurrentIndex(preset.dataBitsCode);
  c.stop->setCurrentIndex(preset.stopBitsCode);
  c.parity->setCurrentIndex(preset.parityCode);
}

void TFrameG27X::ShowPortSettings(int port) { ShowPortLists(port, false); }

void TFrameG27X::ShowPortLists(int port, bool fromMeterList) {
  const TSettingsPort& v = CurrentSettings.Ports[port - 1];
  G27XPortControls& c = Port(port);
  if (!fromMeterList) c.device->setCurrentIndex(v.Device);
  c.speed->setCurrentIndex(SpeedToIndex(v.Speed));
  c.bits->setCurrentIndex(BitsToIndex(v.DataBits));
  c.parity->setCurrentIndex(ParityToIndex(v.Parity));
  c.stop->setCurrentIndex(StopToIndex(v.StopBits));
}

void TFrameG27X::LockPortLists(int port) {
  const G27XPortControls& c = Port(port);
  for (QComboBox* list : {c.speed, c.bits, c.stop, c.parity}) list->setEnabled(false);
}

void TFrameG27X::UnlockPortLists(int port) {
  const G27XPortControls& c = Port(port);
  for (QComboBox* list : {c.speed, c.bits, c.stop, c.parity}) list->setEnabled(true);
}

void TFrameG27X::ClearPortControls() {
  for (int port : {1, 2}) {
    G27XPortControls& c = Port(port);
    for (QComboBox* list : {c.speed, c.bits, c.stop, c.parity}) list->setCurrentIndex(-1);
    c.device->setCurrentIndex(0);
    LockPortLists(port);
  }
  eVersion->clear();
  eSerialNum->clear();
}

void TFrameG27X::MeterChange(int port) {
  G27XPortControls& c = Port(port);
  const int i = c.device->currentIndex();
  const int last = c.device->count() - 1;
  if (i == last) {
    ShowPortLists(port, true);  // the lists show what was read
  } else {
    ApplyPreset(port, i);
  }
  bool listsSet = true;
  for (QComboBox* list : {c.speed, c.bits, c.stop, c.parity}) listsSet = listsSet && list->currentIndex() >= 0;
  const bool valid = i > 0 && !host_.GetShell().Link().PortName().empty() && listsSet;
  c.caption->setEnabled(valid);
  if (i == last) {
    UnlockPortLists(port);
  } else {
    LockPortLists(port);
  }
  ChangeMeter(port, i, valid);
  MarkChanged(c.caption, ChangeFlags[PortFlag(port)]);
  UpdateWriteButton();
}

void TFrameG27X::sDevice1Change() { MeterChange(1); }
void TFrameG27X::sDevice2Change() { MeterChange(2); }

void TFrameG27X::PortListsChange(int port) {
  const G27XPortControls& c = Port(port);
  ChangePortLists(port, c.speed->currentIndex(), c.bits->currentIndex(), c.stop->currentIndex(),
                  c.parity->currentIndex(), c.device->currentIndex());
  MarkChanged(c.caption, ChangeFlags[PortFlag(port)]);
  UpdateWriteButton();
}

void TFrameG27X::advancedSettingsPort1Change() { PortListsChange(1); }
void TFrameG27X::advancedSettingsPort2Change() { PortListsChange(2); }

}  // namespace tolva
