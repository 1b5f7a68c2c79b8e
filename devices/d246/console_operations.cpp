#include "devices/d246/console_operations.h"

#include "core/link/command_text.h"
#include "devices/d246/console_parse.h"
#include "devices/d246/cp1251.h"

namespace tolva::d246 {

TReadSysLogD246Thread::TReadSysLogD246Thread(Shell& shell, ConsolePanelSteps& panel, TConfigD246 config)
    : TReadConfD246Thread(shell, panel, "При чтение системного журнала произошла ошибка, команда: ",
                          std::move(config), CleanUpOrder::EndThenProgress) {}

void TReadSysLogD246Thread::Body() {
  SetProgress(2, 0);
  ConsoleOpen();
  std::string answer;
  Command("AT$SYSLOG", -1, answer);
  config.SysLog = CleanSysLog(answer);
  Finish(&ConsolePanelSteps::ShowSysLog, "Чтение системного журнала завершено успешно");
}

TDeleteDriverD246Thread::TDeleteDriverD246Thread(Shell& shell, ConsolePanelSteps& panel, TConfigD246 config,
                                                 std::string selectedDriver)
    : TReadConfD246Thread(shell, panel, "При удалении драйвера произошла ошибка, команда: ", std::move(config),
                          CleanUpOrder::EndThenProgress),
      selectedDriver_(std::move(selectedDriver)) {}

void TDeleteDriverD246Thread::Body() {
  SetProgress(3, 0);
  ConsoleOpen();
  Command("AT$REMOVE=" + RemovalName(selectedDriver_), 1);
  ReadDriverList();
  Finish(&ConsolePanelSteps::FillPanel, "Удалении драйвера завершено успешно");
}

TDeleteAbonentThread::TDeleteAbonentThread(Shell& shell, ConsolePanelSteps& panel, TConfigD246 config,
                                           std::string selectedKey)
    : TReadConfD246Thread(shell, panel, "При удалении абонента произошла ошибка, команда: ", std::move(config),
                          CleanUpOrder::ProgressThenEnd),
      selectedKey_(std::move(selectedKey)) {}

void TDeleteAbonentThread::Body() {
  SetProgress(0, 0);
  ConsoleOpen();
  ShowStatus("Удаление абонента...");
  SetProgress(3, 0);
  Command("AT$ABDEL=" + selectedKey_, 1);
  ReadAbonentList();
  Finish(&ConsolePanelSteps::FillPanel, "Удаление абонента завершено успешно");
}

TAddEditAbonentThread::TAddEditAbonentThread(Shell& shell, ConsolePanelSteps& panel, TConfigD246 config,
                                             TAbonent abonent)
    : TReadConfD246Thread(shell, panel, "При добавлении абонента произошла ошибка, команда: ", std::move(config),
                          CleanUpOrder::ProgressOnly),
      abonent_(std::move(abonent)) {}

void TAddEditAbonentThread::Body() {
  SetProgress(11, 0);
  // Checked before anything goes out, so that no half of the abonent is sent.
  for (const std::string* value : {&abonent_.Key, &abonent_.Name, &abonent_.Driver, &abonent_.DevId, &abonent_.Port,
                                   &abonent_.Params}) {
    if (HasControlCharacter(*value)) throw WorkerError("управляющий символ в значениях абонента, ничего не отправлено");
  }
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
  // The panel is enabled here on success and by the reopened editor on failure.
  Finish(&ConsolePanelSteps::FillPanel, "Добавление абонента завершено успешно", true);
}

void TAddEditAbonentThread::ShowError(const std::string& message) {
  ConsolePanelSteps* steps = &panel;
  // A stop request is no failed add: the editor stays closed.
  if (!Silenced() && !TerminateRequested()) shell.Ui().Post([steps] { steps->ReopenAbonentDialog(); });
  // The name went out in Windows-1251; the status bar shows it readable.
  const std::string nameCommand = "AT$ABNAME=";
  if (message.starts_with(nameCommand)) {
    TReadConfD246Thread::ShowError(nameCommand + Cp1251ToUtf8(message.substr(nameCommand.size())));
    return;
  }
  TReadConfD246Thread::ShowError(message);
}

}  // namespace tolva::d246
