#include "devices/g14/test_signal_assv30fw_thread.h"

#include "devices/g14/assv30fw_text.h"
#include "devices/g14/g14_parsing.h"

namespace tolva {

namespace {
constexpr int kAfterSerialMs = 500;
constexpr int kQueryPauseMs = 200;
constexpr int kEndPauseMs = 500;
constexpr int kTimeoutMs = 5000;
}  // namespace

TTestSignalAssv30FwThread::TTestSignalAssv30FwThread(Shell& shell, G14PanelSteps& panel,
                                                     Assv30FwPanelSteps& fwPanel)
    : TReadConfAssv30FwThread(shell, panel, fwPanel, kAssv30FwSignalErrorPrefix) {}

void TTestSignalAssv30FwThread::EndSteps() { panel.AfterSignalTest(); }

void TTestSignalAssv30FwThread::Execute() {
  ShowProgress(0, 0);
  if (!OpenAt115200(true)) return;

  std::string serial;
  if (!SendAndWait("AT$MDMID?", 0, false, kTimeoutMs, false, kAfterSerialMs, serial)) {
    if (!TerminateRequested()) ShowFailure("не удалось прочитать серийный номер");
    return;
  }
  if (!IsAssv30FwSerial(serial)) {
    ShowStatus("Ошибка проверки сигнала: подключенное устройство не соответствует выбранному");
    return;
  }
  ShowImei(serial);
  ShowStatus("Проверка сигнала...");

  bool failed = false;
  while (!TerminateRequested()) {
    if (!RunCycle()) {
      failed = true;
      break;
    }
  }
  if (TerminateRequested()) Pause(kEndPauseMs);
  if (failed) return;
  ShowStatus("Проверка сигнала остановлена");  // not "...": nothing is being checked any more
  MarkSucceeded();
}

// A query that fails after the stop button ends the cycle quietly: the stop
// interrupted it, the adapter did not fail.
bool TTestSignalAssv30FwThread::RunCycle() {
  TTestSignalData data;
  std::string answer;
  if (!SendAndWait("AT+COPS?", 1, false, kTimeoutMs, false, kQueryPauseMs, answer)) {
    if (TerminateRequested()) return true;
    ShowFailure("не удалось прочитать GSM оператора");
    return false;
  }
  data.OperatorName = OperatorFromCops(answer);

  if (!SendAndWait("AT+CSQ", 1, false, kTimeoutMs, false, kQueryPauseMs, answer)) {
    if (TerminateRequested()) return true;
    ShowFailure("не удалось прочитать уровень сигнала и ошибки");
    return false;
  }
  SignalFromCsq(answer, data.SignalLevel, data.ErrorRate);

  Sync([this, data] {
    panel.State().SignalData = data;
    panel.ShowSignal();
  });
  return true;
}

}  // namespace tolva
