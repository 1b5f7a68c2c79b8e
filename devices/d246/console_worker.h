#pragma once
// The console worker base (TReadConfD246Thread, which is also the configuration
// read): the console's opening, its two list reads and the clean-up framing
// shared by the six console operations.

#include <string>

#include "devices/d246/config_d246.h"
#include "devices/d246/console_panel_steps.h"
#include "core/ops/worker.h"

namespace tolva::d246 {

inline constexpr const char* kReadConfigPrefix = "При чтении настроек произошла ошибка, команда: ";

class TReadConfD246Thread : public Worker {
 public:
  // The operations end their clean-up in three orders.
  enum class CleanUpOrder {
    ProgressThenEnd,  // ShowProgress (1, 1); EndOperation; ClosePort
    EndThenProgress,  // EndOperation; ShowProgress (1, 1); ClosePort
    ProgressOnly      // ShowProgress (1, 1); ClosePort (add/edit enables the panel itself)
  };

  // The configuration read starts from an empty record.
  TReadConfD246Thread(Shell& shell, ConsolePanelSteps& panel);

 protected:
  // Descendants work on a copy of the panel's Config.
  TReadConfD246Thread(Shell& shell, ConsolePanelSteps& panel, std::string prefix, TConfigD246 config,
                      CleanUpOrder order);

  // Body, then on every path the clean-up in the operation's own order.
  void Execute() final;
  virtual void Body();

  // The console's opening: each failure raises.
  void ConsoleOpen();
  // A console command: pause 100 ms, progress step, 5000 ms.
  bool Command(const std::string& command, int lineIndex, std::string& answer, bool mandatory = true);
  bool Command(const std::string& command, int lineIndex, bool mandatory = true);
  void ReadDriverList();
  void ReadAbonentList();
  // Progress as the console operations count it (the bar steps once per command).
  void SetProgress(int maximum, int position);
  void RaiseProgressMax(int amount);
  // Config := the record, then the panel steps given, all on the UI thread.
  void HandBack(void (ConsolePanelSteps::*show)());
  // The successful end: "AT$EXIT", the record handed back and shown, the status line.
  void Finish(void (ConsolePanelSteps::*show)(), const std::string& status, bool endOperation = false);

  ConsolePanelSteps& panel;
  TConfigD246 config;

 private:
  void CleanUp();

  const CleanUpOrder cleanUpOrder_;
  int progressMax_ = 0;
  int progressPosition_ = 0;
};

}  // namespace tolva::d246
