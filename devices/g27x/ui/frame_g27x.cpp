// TFrameG27X: construction, the operations it starts and the steps they run.

#include "devices/g27x/ui/frame_g27x.h"

#include "core/link/answer_text.h"
#include "core/ops/shell.h"
#include "devices/g27x/read_g27x.h"
#include "devices/g27x/usable_items_g27x.h"
#include "devices/g27x/write_g27x.h"
#include "gui/banner_wait_dialog.h"
#include "gui/change_marks.h"
#include "gui/widget_text.h"

namespace tolva {

using namespace g27x;

namespace {
using ui::Q;
using ui::U;
}  // namespace

// The controls are built and their handlers connected before ResetSettings runs, because
// ResetSettings calls change handlers such as sDevModeChange.
TFrameG27X::TFrameG27X(PanelHost& host, QWidget* parent) : ModemPanel(host, parent) {
  BuildControls();
  ConnectHandlers();
  ResetSettings();
}

TFrameG27X::~TFrameG27X() = default;

// This also re-enables pMain, which the operations lock.
void TFrameG27X::ResetPanel() {
  ClearChangeMarks();
  ResetSettings();
  ClearPortControls();
  pMain->setEnabled(true);
}

void TFrameG27X::ResetSettings() {
  // The base edits are reset first; the control setters below may then mark changes, which
  // ClearChangeMarks removes at the end.
  G27XEdits::ResetSettings();
  eSerialNum->clear();
  eVersion->clear();
  sDevMode->setCurrentIndex(-1);
  sDevModeChange();
  SetText(eKeepAlive, "");
  SetText(eCtimeout, "");
  sTzdata->setCurrentIndex(-1);
  sTzdataChange();
  SetSpin(eTcpPort1, 1);
  SetSpin(eTcpPort2, 1);
  // Nothing was read: the spin edits' starting value is no change of the user's.
  for (int port : {1, 2}) {
    ChangeFlags[TcpPortFlag(port)] = false;
    EditedSettings.Ports[port - 1].TcpPort.clear();
  }
  SetChecked(flSmsPin, false);
  SetText(eSmsPin, "");
  for (int n : {1, 2}) {
    G27XSimControls& sim = Sim(n);
    for (int item = kSimApn; item <= kSimTcp4; ++item) SetText(sim.edits[item], "");
    SetChecked(sim.pinSwitch, false);
    SetText(sim.edits[kSimPin], "");
  }
  for (int port : {1, 2}) Port(port).caption->setEnabled(true);
  ClearChangeMarks();
  UpdateWriteButton();
}

void TFrameG27X::FillPanel() {
  const TSettingsG27X s = CurrentSettings;
  // An empty or unknown mode leaves the mode selection untouched.
  if (!s.DevMode.empty()) {
    for (size_t i = 0; i < kModeKeywords.size(); ++i) {
      if (s.DevMode == kModeKeywords[i]) sDevMode->setCurrentIndex(static_cast<int>(i));
    }
    sDevModeChange();
  }
  eSerialNum->setText(Q(s.Imei));
  eVersion->setText(Q(s.Version + " (" + s.VersionNote + "), HW: " + s.Hw));
  SetText(eKeepAlive, s.KeepAlive);
  SetText(eCtimeout, s.CTimeout);
  for (int port : {1, 2}) {
    const auto number = ParseWholeNumber(s.Ports[port - 1].TcpPort);
    QSpinBox* spin = port == 1 ? eTcpPort1 : eTcpPort2;
    // A TCP port that is not a whole number leaves the spin as it is and only runs its handler.
    if (number) {
      SetSpin(spin, *number);
    } else {
      RunHandler(spin);
    }
  }
  // A zone not in the list gives a negative row, which clears the selection.
  sTzdata->setCurrentIndex(TimeZoneRow(s.TzData));
  sTzdataChange();
  SetChecked(flSmsPin, s.SmsPin == "ENABLED");
  flSmsPinChange();
  // UsableItemsOf decides which SIM boxes are enabled and filled.
  const UsableItems usable = UsableItemsOf(s);
  for (int n = 1; n <= 2; ++n) {
    G27XSimControls& sim = Sim(n);
    sim.box->setEnabled(usable.HasSim(n));
    if (!usable.HasSim(n)) continue;  // the fields keep what they hold
    const TSettingsSim& card = s.Sims[n - 1];
    for (int item = kSimApn; item <= kSimTcp4; ++item) {
      SetText(sim.edits[item], *TextFieldOf(s, SimFlag(n, static_cast<SimItem>(item))));
    }
    SetChecked(sim.pinSwitch, card.SimPin == "ENABLED");
    // One handler serves both SIMs; it is told which switch to act on.
    flSim1PinChange(sim.pinSwitch);
  }
  pSetAllPorts->setEnabled(true);
  pNetworkSet->setEnabled(true);
}

void TFrameG27X::EnableControls() {
  for (const ui::PortControls* c : {&port1, &port2}) ui::SetPortListsEnabled(*c, true);
  bReadSet->setEnabled(true);
}

void TFrameG27X::DisableControls() {
  for (const ui::PortControls* c : {&port1, &port2}) ui::SetPortListsEnabled(*c, false);
  bReadSet->setEnabled(false);
}

void TFrameG27X::BeginOperation() { LockForOperation(pMain); }
void TFrameG27X::EndOperation() { UnlockAfterOperation(pMain); }
void TFrameG27X::DisableWrite() { bWriteSet->setEnabled(false); }
void TFrameG27X::EnableWrite() { bWriteSet->setEnabled(CanWrite()); }
void TFrameG27X::DisablePortBox() { pSetAllPorts->setEnabled(false); }

void TFrameG27X::DisableNetworkBox() {
  pNetworkSet->setEnabled(false);
  sim1.box->setEnabled(false);
  sim2.box->setEnabled(false);
}

void TFrameG27X::SetCurrentSettings(const TSettingsG27X& settings) { CurrentSettings = settings; }

// The firmware is stored so that the next MakeRead passes it to the read it builds.
void TFrameG27X::TakeReadResult(const TSettingsG27X& settings, const VersionNumbers& firmware) {
  CurrentSettings = settings;
  LastFirmware = firmware;
  ChangeFlags.fill(false);
  FillPanel();
}

void TFrameG27X::UpdateWriteButton() { bWriteSet->setEnabled(CanWrite()); }

// A read whose meter lists end with this panel's last item; after the
// automatic model switch it does not wait for the banner a second time.
Worker* TFrameG27X::MakeRead(bool afterSwitch) {
  ReadOptions options;
  // The port list's last item stands for "no preset"; ReadPort compares the device against it.
  options.lastMeterIndex = port1.device->count() - 1;
  auto* read = new TReadConfG27XThread(host_.GetShell(), *this, options, LastFirmware);
  // After an automatic model switch, the read skips waiting for the banner.
  read->SkipHandshake = afterSwitch;
  return read;
}

void TFrameG27X::PrepareForRead() {
  ResetSettings();
  ClearChangeMarks();
  BeginOperation();
}

void TFrameG27X::bReadSetClick() {
  // The first callable restarts this click; the second builds the read with the banner handshake.
  StartRead(false, [this] { bReadSetClick(); }, [this] { return MakeRead(false); });
}

void TFrameG27X::bReadSetAsyncClick() {
  StartRead(true, [this] { bReadSetAsyncClick(); }, [this] { return MakeRead(true); });
}

// The write gets copies of the current record, the edits, the flags and the port choices taken at
// the click.
WriteInput TFrameG27X::TakeWriteInput() const {
  WriteInput input;
  input.current = CurrentSettings;
  input.edited = EditedSettings;
  input.flags = ChangeFlags;
  for (int port : {1, 2}) input.ports[port - 1] = ui::ChoiceOf(Port(port));
  return input;
}

void TFrameG27X::bWriteSetClick() {
  host_.ShowEndlessProgress();
  // The write button is disabled and the panel locked before the operation starts.
  bWriteSet->setEnabled(false);
  BeginOperation();
  StartOperation(writeSlot_, false, [this] { bWriteSetClick(); },
                 [this] { return new TWriteConfG27XThread(host_.GetShell(), *this, TakeWriteInput()); });
}

// Restores the controls from the last read record without querying the modem.
void TFrameG27X::miPrevNetworkSetClick() { FillPanel(); }

}  // namespace tolva
