#pragma once
// The firmware-mode ASSV030 signal test: polls operator, signal level and
// error rate until it is terminated (the adapter reports no IP address).

#include "devices/g14/read_conf_assv30fw_thread.h"

namespace tolva {

inline constexpr const char* kAssv30FwSignalErrorPrefix = "При чтении сигнала произошла ошибка, команда: ";

class TTestSignalAssv30FwThread : public TReadConfAssv30FwThread {
 public:
  TTestSignalAssv30FwThread(Shell& shell, G14PanelSteps& panel, Assv30FwPanelSteps& fwPanel);

 protected:
  void Execute() override;
  void EndSteps() override;

 private:
  // One cycle; false when a query failed (already reported).
  bool RunCycle();
};

}  // namespace tolva
