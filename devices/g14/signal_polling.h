#pragma once
// The signal tests' shared cycle: operator, then signal level and error rate
// (and what the family adds), shown after each cycle, until the stop button
// or a failed query.

#include <string>

#include "devices/g14/g14_panel_link.h"
#include "devices/g14/g14_parsing.h"

namespace tolva {

template <class ReadThread>
class SignalPolling : public ReadThread {
 protected:
  using ReadThread::ReadThread;

  void EndSteps() override { this->panel.AfterSignalTest(); }

  // A query that fails after the stop button is Stopped, not Failed: the stop
  // interrupted it, the device did not fail.
  enum class Query { Ok, Stopped, Failed };
  Query Ask(const char* command, const char* failure, std::string& answer) {
    if (this->SendAndWait(command, 1, false, kTimeoutMs, false, kQueryPauseMs, answer)) return Query::Ok;
    if (this->TerminateRequested()) return Query::Stopped;
    this->ShowFailure(failure);
    return Query::Failed;
  }

  // What the family asks beyond operator, signal level and error rate.
  virtual Query AskMore(TTestSignalData&) { return Query::Ok; }

  // Runs the cycles from "Проверка сигнала..." to the stop.
  void PollUntilStopped() {
    this->ShowStatus("Проверка сигнала...");
    bool failed = false;
    while (!this->TerminateRequested()) {
      if (!RunCycle()) {
        failed = true;
        break;
      }
    }
    if (this->TerminateRequested()) this->Pause(kEndPauseMs);
    if (failed) return;
    this->ShowStatus("Проверка сигнала остановлена");  // not "...": nothing is being checked any more
    this->MarkSucceeded();
  }

  static constexpr int kTimeoutMs = 5000;

 private:
  static constexpr int kQueryPauseMs = 200;
  static constexpr int kEndPauseMs = 500;

  // One cycle; false when a query failed (already reported).
  bool RunCycle() {
    TTestSignalData data;
    std::string answer;
    Query query = Ask("AT+COPS?", "не удалось прочитать GSM оператора", answer);
    if (query != Query::Ok) return query == Query::Stopped;
    data.OperatorName = OperatorFromCops(answer);

    query = Ask("AT+CSQ", "не удалось прочитать уровень сигнала и ошибки", answer);
    if (query != Query::Ok) return query == Query::Stopped;
    SignalFromCsq(answer, data.SignalLevel, data.ErrorRate);

    query = AskMore(data);
    if (query != Query::Ok) return query == Query::Stopped;

    this->Sync([this, data] {
      this->panel.State().SignalData = data;
      this->panel.ShowSignal();
    });
    return true;
  }
};

}  // namespace tolva
