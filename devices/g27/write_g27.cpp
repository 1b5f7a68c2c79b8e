/*
 * Runs a G27 settings write on top of the read thread. It opens the link and refuses to send
 * unless a model was detected. It then builds the commands from the input taken at creation and
 * sends them with progress shown before each step. Finally it hands FinishWrite a journal record
 * of the old values and the changes.
 */
#include "devices/g27/write_g27.h"

#include "core/journal/journal.h"
#include "core/link/model_codes.h"

namespace tolva::g27 {

namespace {
// What the write changed, for the provisioning journal.
JournalRecord JournalRecordOf(const WriteInput& input, const std::string& port, Model model,
                              const std::vector<WriteCommand>& steps) {
  const TSettingsG27& c = input.current;
  // Old values by command keyword; ChangesFromCommands pairs each sent command with its entry here
  // to build the journal's change list.
  const std::map<std::string, std::string> before{
      {"APN", c.Apn},         {"KEEPALIVE", c.KeepAlive}, {"SERVER1", c.Server},    {"SERVER2", c.Server},
      {"LOGIN", c.Login},     {"PASSW", c.Password},      {"DEVMODE", c.DevMode},   {"CTIMEOUT", c.CTimeout},
      {"TCPPORT", c.TcpPort}, {"WPWRUP", c.WPwrUp},       {"INITTIME", c.InitTime}, {"PWRDNTIME", c.PwrDnTime},
      {"ACTPORT", c.ActPort}, {"SIMPIN", c.SimPin},       {"SMSPIN", c.SmsPin},     {"MONITOR", c.Monitor}};
  // The journal names the model the shell has selected, not the one the link detected.
  const char* name = model == Model::H48 ? "H48" : model == Model::G27Nano ? "G27 Nano" : "G27";
  return {"", port, name, c.Imei, c.Version, ChangesFromCommands(CommandTexts(steps), before)};
}
}  // namespace

TWriteConfG27newThread::TWriteConfG27newThread(Shell& shell, G27PanelSteps& panel, WriteInput input)
    : TReadConfG27newThread(shell, panel, kWriteErrorPrefix), input_(std::move(input)) {}

void TWriteConfG27newThread::BeginSteps() { panel_.BeginOperation(); }

void TWriteConfG27newThread::Execute() {
  // When the opening fails, nothing is sent and no journal record is made.
  if (!StandardOpening(false)) return;
  // The commands depend on the modem a read has identified; without one
  // nothing is sent, and the write is not reported as done.
  if (link.DetectedModel() == banner::kNone) {
    ShowFailure("Модель модема не определена: прочитайте настройки перед записью");
    return;
  }
  ShowStatus("Запись настроек...");
  const std::vector<WriteCommand> steps = BuildWriteCommands(input_, link.DetectedModel());
  SendWriteCommands(steps, kProgressSteps, StepShown::Before);
  FinishWrite(JournalRecordOf(input_, link.PortName(), shell.SelectedModel(), steps));
}

}  // namespace tolva::g27
