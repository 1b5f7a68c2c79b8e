// TFrameG27X: the meter lists and the four parameter lists of each port.

#include "core/ops/shell.h"
#include "core/settings/port_codes.h"
#include "core/settings/presets.h"
#include "devices/g27x/ui/frame_g27x.h"
#include "gui/change_marks.h"

namespace tolva {

using namespace g27x;

// Each name goes to both meter lists in the same order, so an index means the same meter on either
// port.
void TFrameG27X::AppendMeterName(const std::string& name) {
  port1.device->addItem(QString::fromStdString(name));
  port2.device->addItem(QString::fromStdString(name));
}

void TFrameG27X::ApplyPreset(int port, int presetIndex) { ui::ShowPresetLine(Port(port), presetIndex); }

void TFrameG27X::ShowPortSettings(int port) { ShowPortLists(port, false); }

// Shows the line settings of the last read. When called from the meter list, the device list keeps
// the user's pick instead of being reset to the device as read.
void TFrameG27X::ShowPortLists(int port, bool fromMeterList) {
  const TSettingsPort& v = CurrentSettings.Ports[port - 1];
  ui::PortControls& c = Port(port);
  if (!fromMeterList) c.device->setCurrentIndex(v.Device);
  ui::ShowLine(c, v.Speed, v.DataBits, v.Parity, v.StopBits);
}

void TFrameG27X::LockPortLists(int port) { ui::SetLineListsEnabled(Port(port), false); }
void TFrameG27X::UnlockPortLists(int port) { ui::SetLineListsEnabled(Port(port), true); }

// Clears both ports' lists and the serial number and version fields.
void TFrameG27X::ClearPortControls() {
  for (int port : {1, 2}) ui::ClearPortLists(Port(port));
  eVersion->clear();
  eSerialNum->clear();
}

// Whether the link has a port name goes to TakeMeterChoice. The validity it returns is passed with
// the chosen index to the edit rules, which decide the port's change flag.
void TFrameG27X::MeterChange(int port) {
  ui::PortControls& c = Port(port);
  // For the last item the lists show what was read.
  const bool valid = ui::TakeMeterChoice(c, !host_.GetShell().Link().PortName().empty(), c.caption,
                                         [&] { ShowPortLists(port, true); });
  ChangeMeter(port, c.device->currentIndex(), valid);
  MarkChanged(c.caption, ChangeFlags[PortFlag(port)]);
  UpdateWriteButton();
}

void TFrameG27X::sDevice1Change() { MeterChange(1); }
void TFrameG27X::sDevice2Change() { MeterChange(2); }

// All four line indices and the meter index go to the rules together, so one call covers a change
// in any of the lists.
void TFrameG27X::PortListsChange(int port) {
  const ui::PortControls& c = Port(port);
  ChangePortLists(port, c.speed->currentIndex(), c.bits->currentIndex(), c.stop->currentIndex(),
                  c.parity->currentIndex(), c.device->currentIndex());
  MarkChanged(c.caption, ChangeFlags[PortFlag(port)]);
  UpdateWriteButton();
}

void TFrameG27X::advancedSettingsPort1Change() { PortListsChange(1); }
void TFrameG27X::advancedSettingsPort2Change() { PortListsChange(2); }

}  // namespace tolva
