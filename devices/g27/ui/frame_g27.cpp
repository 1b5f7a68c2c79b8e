// TFrameG27: construction, the operations it starts and the steps they run.

#include "devices/g27/ui/frame_g27.h"

#include "core/link/model_codes.h"
#include "core/ops/shell.h"
#include "devices/g27/read_g27.h"
#include "devices/g27/write_g27.h"
#include "gui/banner_wait_dialog.h"
#include "gui/widget_text.h"

namespace tolva {

using namespace g27;

namespace {
using ui::U;

// Drives the panel's life cycle: the constructor builds the controls before it connects their
// handlers. PrepareForModel then sets the captions and list items for the modem's model and greys
// the port lists and both boxes until a read has filled the panel. A read resets the panel and
// locks it, and builds its worker through MakeRead. TakeReadResult stores what was read, clears
// every change flag and refills the fields, which enables the boxes again. A write takes its input
// as one copy of the current, edited and flagged values when its worker is built. FillList empties
// a list, adds the given items and leaves it with no selection.
void FillList(QComboBox* list, std::initializer_list<const char*> items) {
  list->clear();
  for (const char* item : items) list->addItem(U(item));
  list->setCurrentIndex(-1);
}
}  // namespace

TFrameG27::TFrameG27(PanelHost& host, QWidget* parent) : ModemPanel(host, parent) {
  // ConnectHandlers reads the control pointers, so the controls must exist first.
  BuildControls();
  ConnectHandlers();
}

TFrameG27::~TFrameG27() = default;

void TFrameG27::PrepareForModel(Model model) {
  // Only the G27Nano hides the second port; every other model shows it.
  port2.box->setVisible(model != Model::G27Nano);
  port2.caption->setVisible(model != Model::G27Nano);
  switch (model) {
    case Model::G27:
      port1.caption->setText(U("Настройки 1-го порта:"));
      port2.caption->setText(U("Настройки 2-го порта:"));
      FillList(cbDevmodeG27, {"tolvaNet", "клиент", "сервер", "модем"});
      FillList(cbActiveportG27, {"1", "2"});
      break;
    case Model::G27Nano:
      port1.caption->setText(U("Настройки порта:"));
      FillList(cbDevmodeG27, {"tolvaNet", "клиент", "сервер", "модем"});
      // The Nano gets an empty active-port list, so its handlers always see index -1.
      FillList(cbActiveportG27, {});
      break;
    case Model::H48:
      port1.caption->setText(U("Настройки порта RS232:"));
      port2.caption->setText(U("Настройки порта RS485:"));
      FillList(cbDevmodeG27, {"tolvaNet", "клиент", "сервер"});
      FillList(cbActiveportG27, {"RS232", "RS485"});
      break;
    // Any other model returns here, leaving the lists and boxes as they were.
    default: return;
  }
  // The port lists and both boxes stay disabled until FillPanel enables the boxes after a read.
  LockPortLists(1);
  LockPortLists(2);
  pNetworkSetG27->setEnabled(false);
  pSetAllPortsG27->setEnabled(false);
}

void TFrameG27::ResetPanel() {
  ClearChangeMarks();
  ResetSettings();
  ClearPortControls();
  pG27->setEnabled(true);
}

void TFrameG27::ResetSettings() {
  // The stored settings are cleared first, so the handlers run by SetText below compare against
  // the cleared values.
  G27Edits::ResetSettings();
  for (QLineEdit* edit : {eApnG27, eKeepaliveG27, eServer1G27, eTCPportG27, eLoginG27, ePasswordG27, eInittimeG27,
                          ePwrdntimeG27, eWpwrupG27, eCTimeountG27, eSimpinG27, eSmspinG27}) {
    // SetText runs the field's handler even when the field is already empty, so the marks and the
    // write button are refreshed.
    SetText(edit, "");
  }
  cbDevmodeG27->setCurrentIndex(-1);
  // setCurrentIndex does not emit activated, so the list handlers are called directly.
  cbDevmodeG27Change();
  cbActiveportG27->setCurrentIndex(-1);
  cbActiveportG27Change();
  SetChecked(cbOnOffMonitorG27, false);
  SetChecked(cbOnOffSimpinG27, false);
  SetChecked(cbOnOffSmspinG27, false);
  eImeiG27->clear();
  eVersionG27->clear();
}

void TFrameG27::FillPanel() {
  // The model's enables are applied before any value is shown.
  ApplyModelFeatures();
  const TSettingsG27& s = CurrentSettings;
  eImeiG27->setText(QString::fromStdString(s.Imei));
  eVersionG27->setText(QString::fromStdString(s.Version));
  SetText(eApnG27, s.Apn);
  SetText(eKeepaliveG27, s.KeepAlive);
  SetText(eServer1G27, s.Server);
  SetText(eTCPportG27, s.TcpPort);
  SetText(eLoginG27, s.Login);
  SetText(ePasswordG27, s.Password);
  SetText(eCTimeountG27, s.CTimeout);
  SetText(eWpwrupG27, s.WPwrUp);
  SetText(eInittimeG27, s.InitTime);
  SetText(ePwrdntimeG27, s.PwrDnTime);
  // A DevMode that is not a whole number leaves the list as ResetSettings left it. For example,
  // "3" selects "модем" on a G27, while on the H48, whose list has three items, it gives -1.
  if (auto mode = ParseWholeNumber(s.DevMode)) {
    // A mode the list does not hold leaves it without a selection.
    cbDevmodeG27->setCurrentIndex(*mode >= 0 && *mode < cbDevmodeG27->count() ? *mode : -1);
    cbDevmodeG27Change();
  }
  auto activePort = ParseWholeNumber(s.ActPort);
  // The active port is skipped when mode index 0 (tolvaNet) is selected. ActPort "1" gives index 0
  // and "2" gives index 1.
  if (activePort && cbDevmodeG27->currentIndex() != 0) {
    const int index = *activePort - 1;
    cbActiveportG27->setCurrentIndex(index >= 0 && index < cbActiveportG27->count() ? index : -1);
    cbActiveportG27Change();
  }
  // Any text other than "ENABLED" leaves the box unchecked.
  SetChecked(cbOnOffSmspinG27, s.SmsPin == "ENABLED");
  SetChecked(cbOnOffSimpinG27, s.SimPin == "ENABLED");
  // A Monitor value other than "0" or "1" leaves the box as it was.
  if (s.Monitor == "0" || s.Monitor == "1") SetChecked(cbOnOffMonitorG27, s.Monitor == "1");
  pSetAllPortsG27->setEnabled(true);
  pNetworkSetG27->setEnabled(true);
}

void TFrameG27::EnableControls() {
  for (const ui::PortControls* c : {&port1, &port2}) ui::SetPortListsEnabled(*c, true);
  bReadSetG27->setEnabled(true);
}

void TFrameG27::DisableControls() {
  for (const ui::PortControls* c : {&port1, &port2}) ui::SetPortListsEnabled(*c, false);
  bReadSetG27->setEnabled(false);
}

void TFrameG27::BeginOperation() { LockForOperation(pG27); }

void TFrameG27::EndOperation() { UnlockAfterOperation(pG27); }

void TFrameG27::DisableWrite() { bWriteSetG27->setEnabled(false); }
void TFrameG27::DisablePortBox() { pSetAllPortsG27->setEnabled(false); }
void TFrameG27::DisableNetworkBox() { pNetworkSetG27->setEnabled(false); }
void TFrameG27::SetCurrentSettings(const TSettingsG27& settings) { CurrentSettings = settings; }

void TFrameG27::TakeReadResult(const TSettingsG27& settings, int firmwareState) {
  CurrentSettings = settings;
  FirmwareState = firmwareState;
  // The flags are cleared before the refill, so no flag from earlier edits survives into the panel
  // that shows the new read.
  ChangeFlags.fill(false);
  FillPanel();
}

// A read whose meter lists end with this panel's last item; after the
// automatic model switch it does not wait for the banner a second time.
Worker* TFrameG27::MakeRead(bool afterSwitch) {
  ReadOptions options;
  // The last item of port 1's meter list is used; an empty list gives -1.
  options.lastMeterIndex = port1.device->count() - 1;
  auto* read = new TReadConfG27newThread(host_.GetShell(), *this, options);
  read->SkipHandshake = afterSwitch;
  return read;
}

void TFrameG27::PrepareForRead() {
  // The settings are cleared before the marks, then the write is disabled and the panel is locked
  // for the read.
  ResetSettings();
  ClearChangeMarks();
  bWriteSetG27->setEnabled(false);
  BeginOperation();
}

void TFrameG27::bReadSetG27Click() {
  // A call from this button waits for the banner, so MakeRead is told it is not after a switch.
  StartRead(false, [this] { bReadSetG27Click(); }, [this] { return MakeRead(false); });
}

void TFrameG27::bReadSetAsyncClick() {
  StartRead(true, [this] { bReadSetAsyncClick(); }, [this] { return MakeRead(true); });
}

WriteInput TFrameG27::TakeWriteInput() const {
  WriteInput input;
  // Every value is copied into the input, so edits made after the worker is built do not reach
  // this write.
  input.current = CurrentSettings;
  input.edited = EditedSettings;
  input.flags = ChangeFlags;
  input.port1 = ui::ChoiceOf(port1);
  input.port2 = ui::ChoiceOf(port2);
  return input;
}

void TFrameG27::bWriteSetG27Click() {
  // UpdateWriteButton enables the button again once a later edit passes CanWrite.
  bWriteSetG27->setEnabled(false);
  BeginOperation();
  StartOperation(writeSlot_, false, [this] { bWriteSetG27Click(); },
                 [this] { return new TWriteConfG27newThread(host_.GetShell(), *this, TakeWriteInput()); });
}

// Shows CurrentSettings again, which drops the edits on screen.
void TFrameG27::miPrevNetworkSetG27Click() { FillPanel(); }

}  // namespace tolva
