#pragma once
// The console operations that change or read more than the configuration:
// system log, driver and abonent deletion, adding or editing an abonent.

#include <string>

#include "devices/d246/console_worker.h"

namespace tolva::d246 {

class TReadSysLogD246Thread : public TReadConfD246Thread {
 public:
  TReadSysLogD246Thread(Shell& shell, ConsolePanelSteps& panel, TConfigD246 config);

 protected:
  void Body() override;
};

class TDeleteDriverD246Thread : public TReadConfD246Thread {
 public:
  TDeleteDriverD246Thread(Shell& shell, ConsolePanelSteps& panel, TConfigD246 config, std::string selectedDriver);

 protected:
  void Body() override;

 private:
  std::string selectedDriver_;
};

class TDeleteAbonentThread : public TReadConfD246Thread {
 public:
  TDeleteAbonentThread(Shell& shell, ConsolePanelSteps& panel, TConfigD246 config, std::string selectedKey);

 protected:
  void Body() override;

 private:
  std::string selectedKey_;
};

// Adding and editing send the same commands.
class TAddEditAbonentThread : public TReadConfD246Thread {
 public:
  TAddEditAbonentThread(Shell& shell, ConsolePanelSteps& panel, TConfigD246 config, TAbonent abonent);

 protected:
  void Body() override;
  // The editor opens again (queued) before the failure is shown.
  void ShowError(const std::string& message) override;

 private:
  TAbonent abonent_;
};

}  // namespace tolva::d246
