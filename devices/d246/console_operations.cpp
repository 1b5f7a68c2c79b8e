#include "devices/d246/console_operations.h"

#include "devices/d246/console_parse.h"
#include "devices/d246/cp1251.h"

namespace tolva::d246 {

TReadSysLogD246Thread::TReadSysLogD246Thread(Shell& shell, ConsolePanelSteps& panel, TConfigD246 config)
    : TReadConfD246Thread(shell, panel, "При чтение системного журнала произошла ошибка, команда: ",
                          std::move(config)) {}

void TReadSysLogD246Thread::Body() {
  SetProgress(2, 0);
  ConsoleOpen();
  std::string answer;
  Command("AT$SYSLOG", -1, answer);
  config.SysLog = CleanSysLog(answer);
  Command("AT$EXIT", 1);
  HandBack(&ConsolePanelSteps::ShowSysLog);
  ShowStatus("Чтение системного журнала завершено успешно");
  MarkSucceeded();
}

// EndOperation before the bar is reset, unlike the configuration read.
void TReadSysLogD246Thread::CleanUp() {
  Sync([this] { panel.EndOperation(); });
  ShowProgress(1, 1);
  link.ClosePort();
}

TDeleteDriverD246Thread::TDeleteDriverD246Thread(Shell& shell, ConsolePanelSteps& panel, TConfigD246 config,
                                                 std::string selectedDriver)
    : TReadConfD246Thread(shell, panel, "При удалении драйвера произошла ошибка, команда: ", std::move(config)),
      selectedDriver_(std::move(selectedDriver)) {}

void TDeleteDriverD246Thread::Body() {
  SetProgress(3, 0);
  ConsoleOpen();
  Command("AT$REMOVE=" + RemovalName(selectedDriver_), 1);
  ReadDriverList();
  Command("AT$EXIT", 1);
  HandBack(&ConsolePanelSteps::FillPanel);
  ShowStatus("Удалении драйвера завершено успешно");
  MarkSucceeded();
}

void TDeleteDriverD246Thread::CleanUp() {
  Sync([this] { panel.EndOperation(); });
  ShowProgress(1, 1);
  link.ClosePort();
}

TDeleteAbonentThread::TDeleteAbonentThread(Shell& shell, ConsolePanelSteps& panel, TConfigD246 config,
                                           std::string selectedKey)
    : TReadConfD246Thread(shell, panel, "При удалении абонента произошла ошибка, команда: ", std::move(config)),
      selectedKey_(std::move(selectedKey)) {}

void TDeleteAbonentThread::Body() {
  SetProgress(0, 0);
  ConsoleOpen();
  ShowStatus("Удаление абонента...");
  SetProgress(3, 0);
  Command("AT$ABDEL=" + selectedKey_, 1);
  ReadAbonentList();
  Command("AT$EXIT", 1);
  HandBack(&ConsolePanelSteps::FillPanel);
  ShowStatus("Удаление абонента завершено успешно");
  MarkSucceeded();
}

TAddEditAbonentThread::TAddEditAbonentThread(Shell& shell, ConsolePanelSteps& panel, TConfigD246 config,
                                             TAbonent abonent)
    : TReadConfD246Thread(shell, panel, "При добавлении абонента произошла ошибка, команда: ", std::move(config)),
      abonent_(std::move(abonent)) {}

void TAddEditAbonentThread::Body() {
  SetProgress(11, 0);
  ConsoleOpen();
  ShowStatus("Добавление абонента...");
  Command("AT$ABONENT=" + abonent_.Key, 1);
  Command("AT$ABLOAD", 1, false);  // a new key has nothing to load
  Command("AT$ABNAME=" + Utf8ToCp1251(abonent_.Name), 1);
  Command("AT$ABDRIVER=" + abonent_.Driver, 1);
  Command("AT$ABDEVID=" + abonent_.DevId, 1);
  Command("AT$ABPORT=" + abonent_.Port, 1);
  Command("AT$ABPARAMS=" + abonent_.Params, 1);
  Command("AT$ABSAVE", 1);
  ReadAbonentList();
  Command("AT$EXIT", 1);
  HandBack(&ConsolePanelSteps::FillPanel);
  Sync([this] { panel.EndOperation(); });
  ShowStatus("Добавление абонента завершено успешно");
  MarkSucceeded();
}

// The panel is enabled by the body on success and by the reopened editor on failure.
void TAddEditAbonentThread::CleanUp() {
  ShowProgress(1, 1);
  link.ClosePort();
}

void TAddEditAbonentThread::ShowError(const std::string& message) {
  ConsolePanelSteps* steps = &panel;
  shell.Ui().Post([steps] { steps->ReopenAbonentDialog(); });
  // The name went out in Windows-1251; the status bar shows it readable.
  const std::string nameCommand = "AT$ABNAME=";
  if (message.starts_with(nameCommand)) {
    TReadConfD246Thread::ShowError(nameCommand + Cp1251ToUtf8(message.substr(nameCommand.size())));
    return;
  }
  TReadConfD246Thread::ShowError(message);
}

}  // namespace tolva::d246
