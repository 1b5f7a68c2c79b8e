#include "devices/d246/console_operations.h"

#include <algorithm>

#include "core/journal/journal.h"
#include "core/link/command_text.h"
#include "core/serial/secret_rules.h"
#include "devices/d246/console_parse.h"
#include "devices/d246/cp1251.h"

namespace tolva::d246 {

namespace {
// The administrator password ("p=" of the parameters) stays out of the journal
// whichever parts of the family a program links.
const SecretRegistration kJournalSecrets{{"ABPARAMS", SecretKind::PasswordParts}};

// A console record for the provisioning journal; serial and firmware as the read found them.
JournalRecord ConsoleRecord(const std::string& port, const TConfigD246& config, std::vector<JournalChange> changes) {
  return {"", port, "D246", config.ModemId, config.Version, std::move(changes)};
}

// An abonent's fields that an add or edit changed, against the list as read
// (all of them for a new key); the name in UTF-8, as the technician typed it.
std::vector<JournalChange> AbonentChanges(const TConfigD246& config, const TAbonent& now) {
  TAbonent old;
  const int count = std::min(config.AbonentCount, static_cast<int>(config.Abonents.size()));
  for (int i = 0; i < count; ++i) {
    if (config.Abonents[i].Key == now.Key) old = config.Abonents[i];
  }
  const std::map<std::string, std::string> before{{"ABONENT", old.Key},     {"ABNAME", old.Name},
                                                  {"ABDRIVER", old.Driver}, {"ABDEVID", old.DevId},
                                                  {"ABPORT", old.Port},     {"ABPARAMS", old.Params}};
  std::vector<JournalChange> changes = ChangesFromCommands(
      {"AT$ABONENT=" + now.Key, "AT$ABNAME=" + now.Name, "AT$ABDRIVER=" + now.Driver, "AT$ABDEVID=" + now.DevId,
       "AT$ABPORT=" + now.Port, "AT$ABPARAMS=" + now.Params},
      before);
  // The key names the abonent: it stays in the record even when it is not new.
  std::erase_if(changes, [&old, &now](const JournalChange& change) {
    if (change.field == "ABONENT") return false;
    if (change.field == "ABPARAMS") return old.Params == now.Params;
    return change.oldValue == change.newValue;
  });
  return changes;
}
}  // namespace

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
  const TConfigD246 asRead = config;
  ReadDriverList();
  Finish(&ConsolePanelSteps::FillPanel, "Удалении драйвера завершено успешно");
  // The provisioning journal; one that cannot be kept leaves the deletion done and says so.
  const std::string note = RecordInJournal(ConsoleRecord(link.PortName(), asRead, {{"DRIVER", selectedDriver_, ""}}));
  if (!note.empty()) ShowStatus(StatusText + "; " + note);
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
  const TConfigD246 asRead = config;
  ReadAbonentList();
  Finish(&ConsolePanelSteps::FillPanel, "Удаление абонента завершено успешно");
  // The provisioning journal; one that cannot be kept leaves the deletion done and says so.
  const std::string note = RecordInJournal(ConsoleRecord(link.PortName(), asRead, {{"ABONENT", selectedKey_, ""}}));
  if (!note.empty()) ShowStatus(StatusText + "; " + note);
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
  const std::vector<JournalChange> changes = AbonentChanges(config, abonent_);
  ReadAbonentList();
  // The panel is enabled here on success and by the reopened editor on failure.
  Finish(&ConsolePanelSteps::FillPanel, "Добавление абонента завершено успешно", true);
  // The provisioning journal; one that cannot be kept leaves the abonent saved and says so.
  const std::string note = RecordInJournal(ConsoleRecord(link.PortName(), config, changes));
  if (!note.empty()) ShowStatus(StatusText + "; " + note);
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
