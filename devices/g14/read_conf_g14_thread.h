#pragma once
// The G14 / Enfora 1318 read: finds the line format the modem answers at,
// reads its serial number and network values, and decides how much the next
// write has to do. The write and the signal test derive from it.

#include <string>

#include "devices/g14/g14_panel_link.h"
#include "devices/g14/g14_records.h"
#include "core/ops/worker.h"

namespace tolva {

inline constexpr const char* kG14ReadErrorPrefix = "При чтении настроек произошла ошибка, команда: ";

class TReadConfG14Thread : public Worker {
 public:
  TReadConfG14Thread(Shell& shell, G14PanelSteps& panel);

  // Also asks a modem that holds the profile for its flow control, so that a
  // write can tell whether it would change anything.
  bool AskFlowControl = false;

 protected:
  TReadConfG14Thread(Shell& shell, G14PanelSteps& panel, std::string errorPrefix);

  void Execute() override;
  void EndSteps() override;
  std::string CommandForStatus(const std::string& command) const override;

  // The framework's exchange with this family's order of arguments; a failed
  // mandatory command raises with the (masked) command as its message.
  bool SendAndWait(const std::string& command, int lineIndex, bool mandatory, int timeoutMs,
                   bool progressStep, int pauseMs, std::string& answer);
  // A mandatory command with the usual 5 s time-out, progress step and pause.
  std::string Mandatory(const std::string& command, int lineIndex = 1, int pauseMs = 500, int timeoutMs = 5000);

  bool OpenPortOrReport();
  void ConfigureTo(const TReadSettingsG14& settings);
  void CloseWaitDialog();
  // Stores the serial number on the panel and shows it (through Sync).
  void ShowImei(const std::string& serial);

  G14PanelSteps& panel;

 private:
  bool DetectPortFormat(TReadSettingsG14& settings, std::string& speedAnswer);
  void ReadNetworkValues(TReadSettingsG14& settings);
  bool FlowControlOff();
};

}  // namespace tolva
