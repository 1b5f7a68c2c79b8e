#include "devices/g14/test_signal_g14_thread.h"

#include "devices/g14/g14_parsing.h"

namespace tolva {

namespace {
constexpr int kQueryPauseMs = 200;
constexpr int kEndPauseMs = 500;
}  // namespace

TTestSignalG14Thread::TTestSignalG14Thread(Shell& shell, G14PanelSteps& panel, const G14PortChoice& choice)
    : TReadConfG14Thread(shell, panel, kG14SignalErrorPrefix), choice_(choice) {}

void TTestSignalG14Thread::EndSteps() { panel.AfterSignalTest(); }

void TTestSignalG14Thread::Execute() {
  ShowProgress(0, 0);
  if (!OpenPortOrReport()) return;
  if (!link.ConfigurePortByIndex(choice_.SpeedIndex, choice_.DataBitsIndex, choice_.StopBitsIndex,
                                 choice_.ParityIndex)) {
    ShowStatus("Соединение с COM портом не удалось");
    return;
  }

  std::string serial;
  if (!SendAndWait("AT+CGSN", 1, false, 5000, false, 500, serial)) {
    if (!TerminateRequested()) ShowFailure("не удалось прочитать серийный номер");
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

// A failed query after the stop button ends the cycle quietly: the stop
// interrupted it, the modem did not fail.
bool TTestSignalG14Thread::RunCycle() {
  TTestSignalData data;
  std::string answer;
  if (!SendAndWait("AT+COPS?", 1, false, 5000, false, kQueryPauseMs, answer)) {
    if (TerminateRequested()) return true;
    ShowFailure("не удалось прочитать GSM оператора");
    return false;
  }
  data.OperatorName = OperatorFromCops(answer);

  if (!SendAndWait("AT+CSQ", 1, false, 5000, false, kQueryPauseMs, answer)) {
    if (TerminateRequested()) return true;
    ShowFailure("не удалось прочитать уровень сигнала и ошибки");
    return false;
  }
  SignalFromCsq(answer, data.SignalLevel, data.ErrorRate);

  if (!SendAndWait("AT$NETIP?", 1, false, 5000, false, kQueryPauseMs, answer)) {
    if (TerminateRequested()) return true;
    ShowFailure("не удалось прочитать Ip адрес");
    Terminate();
    return false;
  }
  data.IpAddress = IpFromNetip(answer);

  Sync([this, data] {
    panel.State().SignalData = data;
    panel.ShowSignal();
  });
  return true;
}

}  // namespace tolva
