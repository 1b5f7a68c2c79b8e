/*
 * Writes the changed settings using the read thread's machinery. It opens the link, sends the
 * commands that BuildWriteCommands makes from the input taken at creation, and journals each
 * change against the values as read. A failed command sets failed_, and EndSteps then leaves the
 * write button enabled.
 */
#include "devices/g27x/write_g27x.h"

#include "core/journal/journal.h"

namespace tolva::g27x {

namespace {
// What the write changed, against the values the panel read.
std::vector<JournalChange> JournalChangesOf(const WriteInput& in, const std::vector<std::string>& sent) {
  // Builds the values before the write, keyed by command name, for ChangesFromCommands to compare
  // with what was sent.
  const TSettingsG27X& c = in.current;
  std::map<std::string, std::string> before{
      {"KEEPALIVE", c.KeepAlive}, {"CTIMEOUT", c.CTimeout}, {"TZDATA", c.TzData}, {"SMSPIN", c.SmsPin}};
  if (c.DevModeIndex >= 0 && c.DevModeIndex < static_cast<int>(kModeKeywords.size())) {
    before["DEVMODE"] = kModeKeywords[c.DevModeIndex];
  }
  for (int sim : {1, 2}) {
    for (int item = 0; item < kSimItemCount; ++item) {
      const SimItem key = static_cast<SimItem>(item);
      const std::string change = SimChange(sim, key);  // "AT$SIM2APN="
      // Strips "AT$" and the trailing "=": "AT$SIM2APN=" (11 characters) gives substr(3, 7), which
      // is "SIM2APN".
      const std::string name = change.substr(3, change.size() - 4);
      const std::string* text = TextFieldOf(c, SimFlag(sim, key));
      // The PIN comes from the SIM record; every other item comes from TextFieldOf, or is empty
      // when that returns null.
      before[name] = key == kSimPin ? c.Sims[sim - 1].SimPin : text ? *text : std::string();
    }
  }
  for (int port : {1, 2}) {
    const TSettingsPort& p = c.Ports[port - 1];
    const std::string n = std::to_string(port);
    // A port line is only recorded when its speed is above 0, and a profile only when it is 0 or
    // more.
    if (p.Speed > 0) {
      before["PORT" + n] = PortLineText(p.Speed, p.DataBits, p.Parity, p.StopBits) + "," +
                           std::to_string(p.Interval) + "," + std::to_string(p.TimeOut);
    }
    if (p.Profile >= 0) before["PROFILE" + n] = std::to_string(p.Profile);
    before["TCPPORT" + n] = p.TcpPort;
  }
  return ChangesFromCommands(sent, before);
}
}  // namespace

TWriteConfG27XThread::TWriteConfG27XThread(Shell& shell, G27XPanelSteps& panel, WriteInput input)
    : TReadConfG27XThread(shell, panel, kWriteErrorPrefix), input_(std::move(input)) {}

void TWriteConfG27XThread::BeginSteps() { panel_.BeginOperation(); }

// failed_ is set only by ShowError, so a run with no error disables the write button again.
void TWriteConfG27XThread::EndSteps() {
  panel_.EndOperation();
  if (failed_) {
    panel_.EnableWrite();
  } else {
    panel_.DisableWrite();
  }
}

void TWriteConfG27XThread::ShowError(const std::string& message) {
  failed_ = true;
  TReadConfG27XThread::ShowError(message);
}

// Stops early when StandardOpening fails. With an unknown mode, the commands have already been
// sent, so only the status is shown and nothing is journalled.
void TWriteConfG27XThread::Execute() {
  if (!StandardOpening(false)) return;
  ShowStatus("Запись настроек...");
  ShowProgress(kWriteProgressSteps, 0);
  const WritePlan plan = BuildWriteCommands(input_);
  std::vector<WriteCommand> commands;
  for (const std::string& command : plan.commands) commands.push_back({0, command});
  SendWriteCommands(commands, kWriteProgressSteps, StepShown::Never);
  if (plan.unknownMode) {
    ShowStatus(kUnknownMode);
    return;
  }
  // The serial number and firmware are the read's: the edited record holds only what changed.
  FinishWrite({"", link.PortName(), "G27X", input_.current.Imei, input_.current.Version,
               JournalChangesOf(input_, plan.commands)});
}

}  // namespace tolva::g27x
