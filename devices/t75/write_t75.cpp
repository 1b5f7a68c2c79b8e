#include "devices/t75/write_t75.h"

#include "core/journal/journal.h"

namespace tolva::t75 {

namespace {
constexpr int kWriteSteps = 6;

// What the write changed, against the values the panel read. The port's line
// shows in the form the write sends, so that before and after compare.
std::vector<JournalChange> JournalChangesOf(const WriteInput& in, const std::vector<WriteCommand>& steps) {
  const TSettingsT75& c = in.current;
  std::map<std::string, std::string> before{{"MODE", c.Mode}, {"NETKEY", c.NetKey}, {"POWER", std::to_string(c.Power)}};
  if (c.Band > 0) before["BAND"] = std::to_string(c.Band);
  if (!c.PortValue.empty()) before["PORT1"] = c.PortValue;
  return ChangesFromCommands(CommandTexts(steps), before);
}
}  // namespace

TWriteConfT75Thread::TWriteConfT75Thread(Shell& shell, T75PanelSteps& panel, WriteInput input)
    : TReadConfT75Thread(shell, panel, kWriteErrorPrefix), input_(std::move(input)) {}

void TWriteConfT75Thread::BeginSteps() { panel_.BeginOperation(); }

void TWriteConfT75Thread::Execute() {
  if (!StandardOpening(false)) return;
  ShowStatus("Запись настроек...");
  ShowProgress(kWriteSteps, 0);
  const std::vector<WriteCommand> steps = BuildWriteCommands(input_);
  SendWriteCommands(steps, kWriteSteps, StepShown::After);
  std::string answer;
  SendAndWait(kSaveCommand, 1, answer);
  // The serial number and firmware are the read's: the edited record holds only what changed.
  FinishWrite({"", link.PortName(), "T75", input_.current.Imei, input_.current.Version, JournalChangesOf(input_, steps)});
}

}  // namespace tolva::t75
