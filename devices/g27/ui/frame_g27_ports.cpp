// TFrameG27: the meter lists and the four parameter lists of each port.

#include "core/link/model_codes.h"
#include "core/settings/port_codes.h"
#include "core/settings/presets.h"
#include "gui/change_marks.h"
#include "devices/g27/ui/frame_g27.h"

namespace tolva {

using namespace g27;

namespace {
// The port's values in CurrentSettings.
struct PortValues {
  int device, profile, speed, bits, stop;
  const std::string& parity;
};
PortValues ValuesOf(const TSettingsG27& s, int port) {
  if (port == 1) return {s.Device1, s.Profile1, s.Speed1, s.DataBits1, s.StopBits1, s.Parity1};
  return {s.Device2, s.Profile2, s.Speed2, s.DataBits2, s.StopBits2, s.Parity2};
}
}  // namespace

// The older Nano keeps its TCP port where port 1's profile would be.
bool TFrameG27::KeepsProfile(int port) const {
  return port == 1 && DetectedModel() == banner::kG27NanoOldFirmware;
}

void TFrameG27::AppendMeterName(const std::string& name) {
  port1.device->addItem(QString::fromStdString(name));
  port2.device->addItem(QString::fromStdString(name));
}

void TFrameG27::ApplyPreset(int port, int presetIndex) {
  if (presetIndex < 0 || presetIndex >= kPresetCapacity) presetIndex = 0;
  const TStructSetDevice& preset = PresetTable[presetIndex];
  G27PortControls& c = Port(port);
  c.speed->setCurrentIndex(preset.speedCode);
  c.bits->setCurrentIndex(preset.dataBitsCode);
  c.stop->setCurrentIndex(preset.stopBitsCode);
  c.parity->setCurrentIndex(preset.parityCode);
}

void TFrameG27::ShowPortSettings(int port) {
  const PortValues v = ValuesOf(CurrentSettings, port);
  G27PortControls& c = Port(port);
  if (port == 1 ? ShowMeter1 : ShowMeter2) c.device->setCurrentIndex(v.device);
  c.speed->setCurrentIndex(SpeedToIndex(v.speed));
  c.bits->setCurrentIndex(BitsToIndex(v.bits));
  c.parity->setCurrentIndex(ParityToIndex(v.parity));
  c.stop->setCurrentIndex(StopToIndex(v.stop));
}

void TFrameG27::LockPortLists(int port) {
  for (QComboBox* list : {Port(port).speed, Port(port).bits, Port(port).stop, Port(port).parity}) {
    list->setEnabled(false);
  }
}

void TFrameG27::UnlockPortLists(int port) {
  for (QComboBox* list : {Port(port).speed, Port(port).bits, Port(port).stop, Port(port).parity}) {
    list->setEnabled(true);
  }
}

void TFrameG27::ClearPortControls() {
  for (int port : {1, 2}) {
    G27PortControls& c = Port(port);
    for (QComboBox* list : {c.speed, c.bits, c.stop, c.parity}) list->setCurrentIndex(-1);
    c.device->setCurrentIndex(0);
    LockPortLists(port);
  }
  eVersionG27->clear();
  eImeiG27->clear();
}

void TFrameG27::MeterChange(int port) {
  G27PortControls& c = Port(port);
  bool& showMeter = port == 1 ? ShowMeter1 : ShowMeter2;
  const int i = c.device->currentIndex();
  const int last = c.device->count() - 1;
  if (i == last) {
    showMeter = false;
    ShowPortSettings(port);
    showMeter = true;
  } else {
    ApplyPreset(port, i);
  }
  bool listsSet = true;
  for (QComboBox* list : {c.speed, c.bits, c.stop, c.parity}) listsSet = listsSet && list->currentIndex() >= 0;
  c.caption->setEnabled(i > 0 && !host_.GetShell().Link().PortName().empty() && listsSet);
  if (i == last) {
    UnlockPortLists(port);
  } else {
    LockPortLists(port);
  }

  if (ValuesOf(CurrentSettings, port).profile != -1) {
    ChangeMeter(port, i, last, KeepsProfile(port));
    MarkChanged(c.caption, ChangeFlags[port == 1 ? kFlagPort1 : kFlagPort2]);
  }
  UpdateWriteButton();
}

void TFrameG27::sDevice1G27Change() { MeterChange(1); }
void TFrameG27::sDevice2G27Change() { MeterChange(2); }

void TFrameG27::PortListsChange(int port) {
  const G27PortControls& c = Port(port);
  ChangePortLists(port, c.speed->currentIndex(), c.bits->currentIndex(), c.stop->currentIndex(),
                  c.parity->currentIndex(), c.device->currentIndex(), KeepsProfile(port));
  MarkChanged(c.caption, ChangeFlags[port == 1 ? kFlagPort1 : kFlagPort2]);
  UpdateWriteButton();
}

void TFrameG27::advancedSettingsPort1Change() { PortListsChange(1); }
void TFrameG27::advancedSettingsPort2Change() { PortListsChange(2); }

}  // namespace tolva
