// What the G14 panel does: its buttons, the meter choice and the display
// steps of the operations.

#include "devices/g14/ui/frame_g14.h"

#include <QLocale>
#include <QMessageBox>

#include "core/link/model_codes.h"
#include "gui/panel_host.h"
#include "core/settings/presets.h"
#include "core/ops/shell.h"
#include "devices/g14/read_conf_assv30fw_thread.h"
#include "devices/g14/read_conf_g14_thread.h"
#include "devices/g14/signal_text.h"
#include "devices/g14/test_signal_assv30fw_thread.h"
#include "devices/g14/test_signal_g14_thread.h"
#include "devices/g14/write_conf_assv30fw_thread.h"
#include "devices/g14/write_conf_g14_thread.h"
#include "gui/banner_wait_dialog.h"
#include "gui/widget_text.h"

namespace tolva {

namespace {
using ui::Q;

// Applies one enabled state to every widget in the list.
void SetEnabled(const std::vector<QWidget*>& widgets, bool enabled) {
  for (QWidget* w : widgets) w->setEnabled(enabled);
}
}  // namespace

// The lists and the read button that need a port.
std::vector<QWidget*> TFrameG14::PortControls() const {
  // EnableControls and DisableControls switch exactly these six widgets.
  return {sDeviceG14_, sStopBitG14_, sParityG14_, sBitG14_, sSpeedG14_, bReadSetG14_};
}

// What a signal test closes while it runs.
std::vector<QWidget*> TFrameG14::SignalTestClosed() const {
  // BeforeSignalTest disables these and AfterSignalTest enables them again; the stop button is set
  // separately in both.
  return {pSetPortG14_, bClearIpG14_, eIpAddressG14_, bSignalDiagStartG14_, bWriteSetG14_, bReadSetG14_};
}

bool TFrameG14::HasWorker() const {
  // True while any of the six slots runs, whether a G14 or a firmware-mode operation.
  return readThread_.Running() || writeThread_.Running() || testThread_.Running() || fwReadThread_.Running() ||
         fwWriteThread_.Running() || fwTestThread_.Running();
}

// The G14 operations serve the Enfora 1318 and the G14; the firmware mode of
// the ASSV030 brings its own.
bool TFrameG14::OwnModel() const {
  const Model model = host_.GetShell().SelectedModel();
  return model == Model::Enfora1318 || model == Model::G14;
}

bool TFrameG14::FirmwareMode() const { return host_.GetShell().SelectedModel() == Model::Assv030Firmware; }

// Carries the four list indexes, -1 for a list left unset; threads receive this by value, so list
// changes after the start do not reach a running operation.
G14PortChoice TFrameG14::PortChoice() const {
  return {sSpeedG14_->currentIndex(), sBitG14_->currentIndex(), sParityG14_->currentIndex(),
          sStopBitG14_->currentIndex()};
}

void TFrameG14::ClearPortFields() {
  // Index -1 empties each format list; the meter list returns to its prompt at index 0, which
  // VerifyChangePort treats as no meter chosen.
  for (QComboBox* list : {sSpeedG14_, sBitG14_, sParityG14_, sStopBitG14_}) list->setCurrentIndex(-1);
  sDeviceG14_->setCurrentIndex(0);
  eImeiG14_->clear();
  eIpAddressG14_->clear();
}

void TFrameG14::ClearSignalDisplay() {
  pbSignalLevelG14_->setValue(0);
  pbSignalErrorsG14_->setValue(0);
  lSignalLevelG14_->setText(Q(kSignalLevelCaption));
  lSignalErrorsG14_->setText(Q(kSignalErrorsCaption));
  lOperatorG14_->setText(Q(kOperatorCaption));
  iRegistrationG14_->clear();
}

void TFrameG14::ResetPanel() {
  // With kNothingRead, the write and signal test buttons return at once until a new read stores a
  // state.
  state_.ModemState = g14state::kNothingRead;
  state_.Firmware.clear();
  state_.FirmwareSerial.clear();
  ClearPortFields();
  // The setup box, write and signal buttons and the signal box stay closed until ShowReadResult
  // opens them.
  SetEnabled({pSetPortG14_, bWriteSetG14_, bSignalDiagStartG14_, bSignalDiagStopG14_, pSingalG14_}, false);
  ClearSignalDisplay();
}

void TFrameG14::EnableControls() { SetEnabled(PortControls(), true); }

void TFrameG14::DisableControls() { SetEnabled(PortControls(), false); }

void TFrameG14::BeginOperation() { LockForOperation(pG14_); }

void TFrameG14::EndOperation() { UnlockAfterOperation(pG14_); }

void TFrameG14::bReadSetG14Click() {
  if (!OwnModel() && !FirmwareMode()) return;  // nothing to start: the panel must not stay locked
  ResetPanel();
  BeginOperation();
  ClearPortFields();
  // Only the firmware read runs under the wait dialog; the G14 read starts without one.
  if (FirmwareMode()) return StartFirmwareRead();
  // readThread_ holds the worker, so HasWorker reports it while it runs.
  auto* worker = new TReadConfG14Thread(host_.GetShell(), *this);
  readThread_.Attach(worker);
  worker->Start();
}

// The adapter boots for a long time; closing the dialog ends the read.
void TFrameG14::StartFirmwareRead() {
  // The panel is passed twice: once for its G14 steps, once for its firmware-mode steps.
  auto* worker = new TReadConfAssv30FwThread(host_.GetShell(), *this, *this);
  fwReadThread_.Attach(worker);
  worker->Start();
  BannerWaitDialog& dialog = host_.WaitDialog();
  dialog.SetWait(kAssv30FwWaitSeconds, QString::fromUtf8(kAssv30FwWaitMessage));
  // The dialog is set up after Start and tied to fwReadThread_, so it follows that worker.
  dialog.ShowModalFor(&fwReadThread_);
}

void TFrameG14::bWriteSetG14Click() {
  // Without a read there is no ModemState or ReadSettings to hand to the write.
  if (state_.ModemState == g14state::kNothingRead) return;
  // The firmware branch comes before OwnModel, which is false for the firmware-mode model.
  if (FirmwareMode()) {
    BeginOperation();
    Assv30FwWriteInput input;
    input.Choice = PortChoice();
    // The write gets what the read stored in state_, plus the lists' current choice.
    input.ReadSettings = state_.ReadSettings;
    input.Firmware = state_.Firmware;
    input.FirmwareSerial = state_.FirmwareSerial;
    auto* worker = new TWriteConfAssv30FwThread(host_.GetShell(), *this, *this, input);
    fwWriteThread_.Attach(worker);
    worker->Start();
    return;
  }
  if (!OwnModel()) return;
  BeginOperation();
  G14WriteInput input;
  input.Choice = PortChoice();
  input.ModemState = state_.ModemState;
  input.ReadSettings = state_.ReadSettings;
  // The write receives the panel's character-format table along with the port choice.
  input.CharFormats = CharFormats;
  auto* worker = new TWriteConfG14Thread(host_.GetShell(), *this, input);
  writeThread_.Attach(worker);
  worker->Start();
  // Only a modem in the factory state gets the wait dialog, with the default wait time and
  // message.
  if (input.ModemState == g14state::kFactory) {
    BannerWaitDialog& dialog = host_.WaitDialog();
    dialog.SetWait(kDefaultWaitSeconds, QString::fromUtf8(kDefaultWaitMessage));
    dialog.ShowModalFor(&writeThread_);
  }
}

void TFrameG14::BeforeSignalTest() {
  SetEnabled(SignalTestClosed(), false);
  bSignalDiagStopG14_->setEnabled(true);
  host_.LockControls();
}

void TFrameG14::bSignalDiagStartG14Click() {
  if (state_.ModemState == g14state::kNothingRead || (!OwnModel() && !FirmwareMode())) return;
  // Old results are dropped before the first cycle, so no earlier IP, level or operator shows.
  state_.SignalData = TTestSignalData{};
  ClearSignalDisplay();
  BeforeSignalTest();
  eIpAddressG14_->clear();
  eImeiG14_->clear();
  bSignalDiagStopG14_->setEnabled(true);
  if (FirmwareMode()) {
    auto* worker = new TTestSignalAssv30FwThread(host_.GetShell(), *this, *this);
    fwTestThread_.Attach(worker);
    worker->Start();
    return;
  }
  // PortChoice is taken once here; the test keeps its own copy.
  auto* worker = new TTestSignalG14Thread(host_.GetShell(), *this, PortChoice());
  testThread_.Attach(worker);
  worker->Start();
}

void TFrameG14::bSignalDiagStopG14Click() {
  // The test ends at its next cycle and then runs AfterSignalTest.
  testThread_.Terminate();
  fwTestThread_.Terminate();
  bSignalDiagStopG14_->setEnabled(false);
  host_.UnlockControls();
}

void TFrameG14::bClearIpG14Click() {
  eIpAddressG14_->clear();
  eImeiG14_->clear();
  ClearSignalDisplay();
}

void TFrameG14::sDeviceChange() {
  EncoderIndexDevice(sDeviceG14_->currentIndex());
  VerifyChangePort();
  // The hand-entry lists open only on the last entry of the meter list, the one ShowReadResult
  // also selects.
  pOtherSetPortG14_->setEnabled(sDeviceG14_->currentIndex() == sDeviceG14_->count() - 1);
}

void TFrameG14::EncoderIndexDevice(int meterIndex) {
  // An index outside the preset table, such as -1, leaves the lists as they are.
  if (meterIndex < 0 || meterIndex >= kPresetCapacity) return;
  const TStructSetDevice& preset = PresetTable[meterIndex];
  // The speed is found by its text: preset speed 9600 selects item "9600" at index 5; a speed not
  // in the list gives -1 and empties the list. The other three codes are used directly as list
  // indexes.
  sSpeedG14_->setCurrentIndex(sSpeedG14_->findText(QString::number(preset.speed)));
  sBitG14_->setCurrentIndex(preset.dataBitsCode);
  sStopBitG14_->setCurrentIndex(preset.stopBitsCode);
  sParityG14_->setCurrentIndex(preset.parityCode);
}

void TFrameG14::VerifyChangePort() {
  const bool portChosen = !host_.GetShell().Link().PortName().empty();
  bool listsSet = true;
  for (const QComboBox* list : {sSpeedG14_, sBitG14_, sStopBitG14_, sParityG14_})
    listsSet = listsSet && list->currentIndex() >= 0;
  // Both buttons need a meter other than the prompt at index 0, a port name and all four lists
  // set; a preset whose speed is not listed leaves speed at -1 and both buttons off.
  const bool writable = sDeviceG14_->currentIndex() > 0 && portChosen && listsSet;
  bWriteSetG14_->setEnabled(writable);
  bSignalDiagStartG14_->setEnabled(writable);
}

void TFrameG14::ShowImei() { eImeiG14_->setText(Q(state_.Imei)); }

void TFrameG14::ShowReadResult() {
  sDeviceG14_->setCurrentIndex(sDeviceG14_->count() - 1);  // no sDeviceChange: not the user's choice
  pOtherSetPortG14_->setEnabled(true);
  const TReadSettingsG14& read = state_.ReadSettings;
  sSpeedG14_->setCurrentIndex(read.SpeedIndex);
  sBitG14_->setCurrentIndex(read.DataBitsIndex);
  sParityG14_->setCurrentIndex(read.ParityIndex);
  sStopBitG14_->setCurrentIndex(read.StopBitsIndex);
  SetEnabled({bWriteSetG14_, sDeviceG14_, bSignalDiagStartG14_, pSetPortG14_, pSingalG14_}, true);
}

void TFrameG14::ShowNotConfigured() {
  sDeviceG14_->setEnabled(true);
  pSetPortG14_->setEnabled(true);
  bSignalDiagStartG14_->setEnabled(false);
}

void TFrameG14::ShowSignal() {
  pSingalG14_->setEnabled(true);  // results are there to be read, never greyed
  const TTestSignalData& data = state_.SignalData;
  // The separator comes from the system locale, so "50,00%" or "50.00%" matches the user's
  // numbers.
  const std::string separator = QLocale::system().decimalPoint().toStdString();
  // Values are clamped into each bar's range (0..7 errors, 0..32 level, set by the layout): a
  // level of 99 fills the bar at 32, a negative value shows empty.
  pbSignalErrorsG14_->setValue(std::clamp(data.ErrorRate, 0, pbSignalErrorsG14_->maximum()));
  pbSignalLevelG14_->setValue(std::clamp(data.SignalLevel, 0, pbSignalLevelG14_->maximum()));
  lOperatorG14_->setText(Q(OperatorText(data)));
  lSignalLevelG14_->setText(Q(SignalLevelText(data, separator)));
  lSignalErrorsG14_->setText(Q(SignalErrorsText(data, separator)));
  eIpAddressG14_->setText(Q(data.IpAddress));
  // The G14's answers carry its IP address, which tells whether it is
  // registered; the adapter's in firmware mode tell nothing of it: no picture.
  if (FirmwareMode()) {
    iRegistrationG14_->clear();
  } else {
    // The picture is drawn the first time it is needed and reused afterwards.
    iRegistrationG14_->setPixmap(RegistrationPicture(IsRegistered(data)));
  }
}

void TFrameG14::AfterSignalTest() {
  // Run when the test ends; reopens what BeforeSignalTest closed.
  SetEnabled(SignalTestClosed(), true);
  bSignalDiagStopG14_->setEnabled(false);
  host_.UnlockControls();
}

void TFrameG14::ShowWarning() { ShowMessageBox(QMessageBox::Information, QString::fromUtf8("Внимание"), WarningText); }

void TFrameG14::ShowWarning(const std::string& text) {
  // The text is kept in WarningText, so the overload without arguments can show it again.
  WarningText = Q(text);
  ShowWarning();
}

}  // namespace tolva
