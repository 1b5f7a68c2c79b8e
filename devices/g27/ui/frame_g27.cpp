// TFrameG27: construction, the operations it starts and the steps they run.

#include "devices/g27/ui/frame_g27.h"
#include "gui/widget_text.h"

#include <QCursor>
#include <QEvent>

#include "core/link/model_codes.h"
#include "core/ops/shell.h"
#include "devices/g27/read_g27.h"
#include "devices/g27/write_g27.h"
#include "gui/banner_wait_dialog.h"

namespace tolva {

using namespace g27;

namespace {
using ui::U;

void FillList(QComboBox* list, std::initializer_list<const char*> items) {
  list->clear();
  for (const char* item : items) list->addItem(U(item));
  list->setCurrentIndex(-1);
}
}  // namespace

TFrameG27::TFrameG27(PanelHost& host, QWidget* parent) : DevicePanel(host, parent) {
  BuildControls();
  ConnectHandlers();
  WatchWrites(writeSlot_, WriteOnClose::RunsToEnd);
  ShowMessageBox = [this](QMessageBox::Icon icon, const QString& caption, const QString& text) {
    QMessageBox box(icon, caption, text, QMessageBox::Ok, this);
    box.exec();
  };
}

TFrameG27::~TFrameG27() = default;

bool TFrameG27::eventFilter(QObject* watched, QEvent* event) {
  if (watched == Image1 && event->type() == QEvent::MouseButtonPress) {
    Image1Click();
    return true;
  }
  return DevicePanel::eventFilter(watched, event);
}

void TFrameG27::Image1Click() { PopupMenu1->popup(QCursor::pos()); }

void TFrameG27::PrepareForModel(Model model) {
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
      FillList(cbActiveportG27, {});
      break;
    case Model::H48:
      port1.caption->setText(U("Настройки порта RS232:"));
      port2.caption->setText(U("Настройки порта RS485:"));
      FillList(cbDevmodeG27, {"tolvaNet", "клиент", "сервер"});
      FillList(cbActiveportG27, {"RS232", "RS485"});
      break;
    default: return;
  }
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
  G27Edits::ResetSettings();
  for (QLineEdit* edit : {eApnG27, eKeepaliveG27, eServer1G27, eTCPportG27, eLoginG27, ePasswordG27, eInittimeG27,
                          ePwrdntimeG27, eWpwrupG27, eCTimeountG27, eSimpinG27, eSmspinG27}) {
    SetText(edit, "");
  }
  cbDevmodeG27->setCurrentIndex(-1);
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
  if (auto mode = ParseWholeNumber(s.DevMode)) {
    // A mode the list does not hold leaves it without a selection.
    cbDevmodeG27->setCurrentIndex(*mode >= 0 && *mode < cbDevmodeG27->count() ? *mode : -1);
    cbDevmodeG27Change();
  }
  auto activePort = ParseWholeNumber(s.ActPort);
  if (activePort && cbDevmodeG27->currentIndex() != 0) {
    const int index = *activePort - 1;
    cbActiveportG27->setCurrentIndex(index >= 0 && index < cbActiveportG27->count() ? index : -1);
    cbActiveportG27Change();
  }
  SetChecked(cbOnOffSmspinG27, s.SmsPin == "ENABLED");
  SetChecked(cbOnOffSimpinG27, s.SimPin == "ENABLED");
  if (s.Monitor == "0" || s.Monitor == "1") SetChecked(cbOnOffMonitorG27, s.Monitor == "1");
  pSetAllPortsG27->setEnabled(true);
  pNetworkSetG27->setEnabled(true);
}

void TFrameG27::EnableControls() {
  for (const G27PortControls* c : {&port1, &port2}) {
    for (QComboBox* list : {c->device, c->speed, c->bits, c->stop, c->parity}) list->setEnabled(true);
  }
  bReadSetG27->setEnabled(true);
}

void TFrameG27::DisableControls() {
  for (const G27PortControls* c : {&port1, &port2}) {
    for (QComboBox* list : {c->device, c->speed, c->bits, c->stop, c->parity}) list->setEnabled(false);
  }
  bReadSetG27->setEnabled(false);
}

bool TFrameG27::StopWorker(bool force, std::function<void()> continuation) {
  if (readSlot_.Running()) return readSlot_.StopWorker(force, std::move(continuation));
  // A write is never cut short: it runs on to its "AT$SAVE", then the continuation runs.
  return writeSlot_.WhenEnded(std::move(continuation));
}

bool TFrameG27::HasWorker() const { return readSlot_.Running() || writeSlot_.Running(); }

void TFrameG27::BeginOperation() { LockForOperation(pG27); }

void TFrameG27::EndOperation() { UnlockAfterOperation(pG27); }

void TFrameG27::DisableWrite() { bWriteSetG27->setEnabled(false); }
void TFrameG27::DisablePortBox() { pSetAllPortsG27->setEnabled(false); }
void TFrameG27::DisableNetworkBox() { pNetworkSetG27->setEnabled(false); }
void TFrameG27::SetCurrentSettings(const TSettingsG27& settings) { CurrentSettings = settings; }

void TFrameG27::TakeReadResult(const TSettingsG27& settings, int firmwareState) {
  CurrentSettings = settings;
  FirmwareState = firmwareState;
  ChangeFlags.fill(false);
  FillPanel();
}

// A read whose meter lists end with this panel's last item; after the
// automatic model switch it does not wait for the banner a second time.
Worker* TFrameG27::MakeRead(bool afterSwitch) {
  ReadOptions options;
  options.lastMeterIndex = port1.device->count() - 1;
  auto* read = new TReadConfG27newThread(host_.GetShell(), *this, options);
  read->SkipHandshake = afterSwitch;
  return read;
}

void TFrameG27::bReadSetG27Click() {
  host_.ShowEndlessProgress();
  ResetSettings();
  ClearChangeMarks();
  bWriteSetG27->setEnabled(false);
  BeginOperation();
  StartOperation(readSlot_, false, [this] { bReadSetG27Click(); }, [this] { return MakeRead(false); },
                 WaitDialog::Shown);
}

void TFrameG27::bReadSetAsyncClick() {
  ResetSettings();
  ClearChangeMarks();
  BeginOperation();
  StartOperation(readSlot_, true, [this] { bReadSetAsyncClick(); }, [this] { return MakeRead(true); });
}

WriteInput TFrameG27::TakeWriteInput() const {
  WriteInput input;
  input.current = CurrentSettings;
  input.edited = EditedSettings;
  input.flags = ChangeFlags;
  for (int port : {1, 2}) {
    const G27PortControls& c = Port(port);
    PortSelection& out = port == 1 ? input.port1 : input.port2;
    out.speedText = c.speed->currentIndex() >= 0 ? c.speed->currentText().toStdString() : std::string();
    out.bitsIndex = c.bits->currentIndex();
    out.parityIndex = c.parity->currentIndex();
    out.stopIndex = c.stop->currentIndex();
    out.meterIndex = c.device->currentIndex();
    out.manual = c.device->currentIndex() == c.device->count() - 1;
  }
  return input;
}

void TFrameG27::bWriteSetG27Click() {
  bWriteSetG27->setEnabled(false);
  BeginOperation();
  StartOperation(writeSlot_, false, [this] { bWriteSetG27Click(); },
                 [this] { return new TWriteConfG27newThread(host_.GetShell(), *this, TakeWriteInput()); });
}

void TFrameG27::miPrevNetworkSetG27Click() { FillPanel(); }

}  // namespace tolva
