#pragma once
// The ASSV030 adapter running its own firmware, read through the G14 panel:
// waits up to a minute for its banner, checks its serial number, and reads its
// version and settings into the panel's record. The write and the signal test
// of this mode derive from it.

#include <string>

#include "devices/g14/assv30fw_panel_link.h"
#include "devices/g14/read_conf_g14_thread.h"

namespace tolva {

// The adapter boots slowly: 301 polls of about 210 ms.
inline constexpr int kAssv30FwBannerAttempts = 301;
inline constexpr int kAssv30FwWaitSeconds = 60;
inline constexpr const char* kAssv30FwWaitMessage =
    "Переключите П1:1 в положение OFF и перезагрузите устройство!!!\r\n Устройство загружается длительное время.";

class TReadConfAssv30FwThread : public TReadConfG14Thread {
 public:
  TReadConfAssv30FwThread(Shell& shell, G14PanelSteps& panel, Assv30FwPanelSteps& fwPanel);

 protected:
  TReadConfAssv30FwThread(Shell& shell, G14PanelSteps& panel, Assv30FwPanelSteps& fwPanel,
                          std::string errorPrefix);

  void Execute() override;
  // Opens the port at 115200 8N1; false after showing the failure.
  bool OpenAt115200(bool closeWaitDialog);
  void ShowWarning(const std::string& text);

  Assv30FwPanelSteps& fwPanel;
};

}  // namespace tolva
