#pragma once
// The firmware-mode ASSV030 signal test: polls operator, signal level and
// error rate until it is terminated (the adapter reports no IP address).

#include "devices/g14/read_conf_assv30fw_thread.h"
#include "devices/g14/signal_polling.h"

namespace tolva {

inline constexpr const char* kAssv30FwSignalErrorPrefix = "При чтении сигнала произошла ошибка, команда: ";

class TTestSignalAssv30FwThread : public SignalPolling<TReadConfAssv30FwThread> {
 public:
  TTestSignalAssv30FwThread(Shell& shell, G14PanelSteps& panel, Assv30FwPanelSteps& fwPanel);

 protected:
  void Execute() override;
};

}  // namespace tolva
