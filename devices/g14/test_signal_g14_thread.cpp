#include "devices/g14/test_signal_g14_thread.h"

namespace tolva {

// Runs the G14 signal test: opens the port and sets it from the list indexes copied when the test
// started, reads the serial with AT+CGSN and shows it, then polls; each cycle also asks AT$NETIP?
// for the IP address.
TTestSignalG14Thread::TTestSignalG14Thread(Shell& shell, G14PanelSteps& panel, const G14PortChoice& choice)
    : SignalPolling(shell, panel, kG14SignalErrorPrefix), choice_(choice) {}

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
  PollUntilStopped();
}

// A failed IP query also ends the test.
auto TTestSignalG14Thread::AskMore(TTestSignalData& data) -> Query {
  std::string answer;
  const Query query = Ask("AT$NETIP?", "не удалось прочитать Ip адрес", answer);
  // Terminating here also makes PollUntilStopped pause before it returns; the Failed result still
  // skips the stopped status and MarkSucceeded.
  if (query == Query::Failed) Terminate();
  if (query == Query::Ok) data.IpAddress = IpFromNetip(answer);
  return query;
}

}  // namespace tolva
