#pragma once
// The G14 / Enfora 1318 signal test: polls operator, signal level, error rate
// and IP address until it is terminated.

#include "devices/g14/read_conf_g14_thread.h"
#include "devices/g14/signal_polling.h"

namespace tolva {

inline constexpr const char* kG14SignalErrorPrefix = "При чтении сигнала произошла ошибка, команда: ";

class TTestSignalG14Thread : public SignalPolling<TReadConfG14Thread> {
 public:
  TTestSignalG14Thread(Shell& shell, G14PanelSteps& panel, const G14PortChoice& choice);

 protected:
  void Execute() override;
  Query AskMore(TTestSignalData& data) override;

 private:
  const G14PortChoice choice_;
};

}  // namespace tolva
