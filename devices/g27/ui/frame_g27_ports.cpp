// TFrameG27: the meter lists and the four parameter lists of each port.

#include "core/link/model_codes.h"
#include "core/settings/port_codes.h"
#include "core/settings/presets.h"
#include "gui/change_marks.h"
#include "devices/g27/ui/frame_g27.h"

namespace tolva {

using namespace g27;

// The older Nano keeps its TCP port where port 1's profile would be.
bool TFrameG27::KeepsProfile(int port) const {
  // Shows each port's meter and line settings from CurrentSettings and turns user changes into
  // G27Edits calls. ChangeMeter and ChangePortLists record the change, and then the port's caption
  // is marked and the write button is updated. Port(n) gives port1 only for n == 1; any other n
  // gives port2. Meter names are appended to both lists in the same order, so one index names the
  // same meter on both ports. KeepsProfile is true only for port 1 of the old-firmware Nano.
  return port == 1 && DetectedModel() == banner::kG27NanoOldFirmware;
}

void TFrameG27::AppendMeterName(const std::string& name) {
  port1.device->addItem(QString::fromStdString(name));
  port2.device->addItem(QString::fromStdString(name));
}

void TFrameG27::ApplyPreset(int port, int presetIndex) { ui::ShowPresetLine(Port(port), presetIndex); }

void TFrameG27::ShowPortSettings(int port) {
  const PortValues v = PortValuesOf(CurrentSettings, port);
  ui::PortControls& c = Port(port);
  // ShowMeter is false during MeterChange, so the user's meter choice stays while the line lists
  // are refreshed.
  if (port == 1 ? ShowMeter1 : ShowMeter2) c.device->setCurrentIndex(v.device);
  ui::ShowLine(c, v.speed, v.bits, v.parity, v.stop);
}

void TFrameG27::LockPortLists(int port) { ui::SetLineListsEnabled(Port(port), false); }
void TFrameG27::UnlockPortLists(int port) { ui::SetLineListsEnabled(Port(port), true); }

void TFrameG27::ClearPortControls() {
  for (int port : {1, 2}) ui::ClearPortLists(Port(port));
  eVersionG27->clear();
  eImeiG27->clear();
}

void TFrameG27::MeterChange(int port) {
  ui::PortControls& c = Port(port);
  bool& showMeter = port == 1 ? ShowMeter1 : ShowMeter2;
  // The callback clears ShowMeter, reshows the port's read values and then restores ShowMeter.
  ui::TakeMeterChoice(c, !host_.GetShell().Link().PortName().empty(), c.caption, [&] {
    showMeter = false;
    ShowPortSettings(port);
    showMeter = true;
  });
  const int i = c.device->currentIndex();
  const int last = c.device->count() - 1;
  // When the read profile of this port is -1, the meter change is neither recorded nor marked.
  if (PortValuesOf(CurrentSettings, port).profile != -1) {
    ChangeMeter(port, i, last, KeepsProfile(port));
    MarkChanged(c.caption, ChangeFlags[port == 1 ? kFlagPort1 : kFlagPort2]);
  }
  UpdateWriteButton();
}

void TFrameG27::sDevice1G27Change() { MeterChange(1); }
void TFrameG27::sDevice2G27Change() { MeterChange(2); }

void TFrameG27::PortListsChange(int port) {
  const ui::PortControls& c = Port(port);
  ChangePortLists(port, c.speed->currentIndex(), c.bits->currentIndex(), c.stop->currentIndex(),
                  c.parity->currentIndex(), c.device->currentIndex(), KeepsProfile(port));
  MarkChanged(c.caption, ChangeFlags[port == 1 ? kFlagPort1 : kFlagPort2]);
  UpdateWriteButton();
}

void TFrameG27::advancedSettingsPort1Change() { PortListsChange(1); }
void TFrameG27::advancedSettingsPort2Change() { PortListsChange(2); }

}  // namespace tolva
