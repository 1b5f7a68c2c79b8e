#include "devices/assv030/write_assv030.h"

#include <algorithm>

#include "core/journal/journal.h"

namespace tolva::assv030 {

namespace {
constexpr int kWriteSteps = 15;

std::string SettleStatus(int secondsLeft) {
  return "Запись настроек... осталось " + std::to_string(secondsLeft) + " с";
}

// What the write changed, against the values the panel read. The login and
// password go out again whenever either changes; only a changed one counts.
std::vector<JournalChange> JournalChangesOf(const WriteInput& in, const std::vector<WriteCommand>& steps) {
  const TSettingsASSV30& c = in.current;
  const std::map<std::string, std::string> before{
      {"MDMID", c.Imei},         {"APN", c.Apn},
      {"KEEPALIVE", c.KeepAlive}, {"SERVER1", c.Server},
      {"LOGIN", c.Login},        {"PASSW", c.Password},
      {"CTIMEOUT", c.CTimeout},  {"SIMPIN", c.SimPin},
      {"PROFILE1", c.Profile},   {"ABONENT", AbonentForDevice(c.Abonent)},
      {"ABONSERVER", AbonServerForDevice(c.AbonServer)}, {"ABONTIME", c.AbonTime}};
  std::vector<JournalChange> changes = ChangesFromCommands(CommandTexts(steps), before);
  std::erase_if(changes, [&in](const JournalChange& change) {
    return (change.field == "LOGIN" && !in.flags.LoginChanged) ||
           (change.field == "PASSW" && !in.flags.PasswordChanged);
  });
  return changes;
}
}  // namespace

TWriteConfAssv30Thread::TWriteConfAssv30Thread(Shell& shell, Assv030PanelSteps& panel, WriteInput input)
    : TReadConfAssv30Thread(shell, panel, kWriteErrorPrefix), input_(std::move(input)) {}

void TWriteConfAssv30Thread::BeginSteps() {}

void TWriteConfAssv30Thread::Execute() {
  if (!StandardOpening(false)) return;
  ShowStatus("Запись настроек...");
  ShowProgress(kWriteSteps, 0);
  const std::vector<WriteCommand> steps = BuildWriteCommands(input_);
  SendWriteCommands(steps, kWriteSteps, StepShown::After);
  std::string answer;
  // The adapter stores its settings before it answers anything else, and
  // needs ten seconds more to settle; the status line counts them down, so
  // that a full bar is not taken for the end.
  SendAndWait(kSaveCommand, 1, answer, 0);
  for (int left = kSavePauseMs / 1000; left > 0; --left) {
    ShowStatus(SettleStatus(left));
    Pause(1000);
  }
  // The adapter's write leaves the change marks as they are.
  FinishWrite({"", link.PortName(), "ASSV030", input_.current.Imei, input_.current.Version,
               JournalChangesOf(input_, steps)},
              false);
}

}  // namespace tolva::assv030
