/*
 * Runs the firmware-mode ASSV030 signal test: opens the port at 115200, reads the serial with
 * AT$MDMID?, stops with a status message when IsAssv30FwSerial rejects it, else shows it and polls
 * until stopped.
 */
#include "devices/g14/test_signal_assv30fw_thread.h"

#include "devices/g14/assv30fw_text.h"

namespace tolva {

namespace {
constexpr int kAfterSerialMs = 500;
}  // namespace

TTestSignalAssv30FwThread::TTestSignalAssv30FwThread(Shell& shell, G14PanelSteps& panel,
                                                     Assv30FwPanelSteps& fwPanel)
    : SignalPolling(shell, panel, fwPanel, kAssv30FwSignalErrorPrefix) {}

void TTestSignalAssv30FwThread::Execute() {
  ShowProgress(0, 0);
  if (!OpenAt115200(true)) return;

  std::string serial;
  if (!SendAndWait("AT$MDMID?", 0, false, kTimeoutMs, false, kAfterSerialMs, serial)) {
    // A failure after the stop button comes from the stop itself, so it is not reported.
    if (!TerminateRequested()) ShowFailure("не удалось прочитать серийный номер");
    return;
  }
  if (!IsAssv30FwSerial(serial)) {
    ShowStatus("Ошибка проверки сигнала: подключенное устройство не соответствует выбранному");
    return;
  }
  ShowImei(serial);
  PollUntilStopped();
}

}  // namespace tolva
