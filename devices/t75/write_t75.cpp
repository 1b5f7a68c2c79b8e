#include "devices/t75/write_t75.h"

#include "core/journal/journal.h"

namespace tolva::t75 {

namespace {
constexpr int kWriteSteps = 6;

// What the write changed, against the values the panel read.
std::vector<JournalChange> JournalChangesOf(const WriteInput& in, const std::vector<WriteCommand>& steps) {
  const TSettingsT75& c = in.current;
  std::map<std::string, std::string> before{{"MODE", c.Mode}, {"NETKEY", c.NetKey}, {"POWER", std::to_string(c.Power)}};
  if (c.Band > 0) before["BAND"] = std::to_string(c.Band);
  if (c.Speed > 0 && c.DataBits > 0 && c.StopBits > 0) {
    before["PORT1"] = PortLineText(c.Speed, c.DataBits, c.Parity, c.StopBits);
  }
  std::vector<std::string> sent;
  for (const WriteCommand& step : steps) sent.push_back(step.command);
  return ChangesFromCommands(sent, before);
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
  // A failure ends the write here: nothing after it is sent, "AT$SAVE" neither.
  for (const WriteCommand& step : steps) {
    std::string answer;
    SendAndWait(step.command, 1, answer);
    ShowProgress(kWriteSteps, step.step);
  }
  std::string answer;
  SendAndWait(kSaveCommand, 1, answer);
  Sync([this] { panel_.ClearChangeMarks(); });
  ShowStatus("Запись настроек завершилась успешно");
  MarkSucceeded();
  // The provisioning journal; one that cannot be kept leaves the write done and says so.
  const std::string note = RecordInJournal(
      {"", link.PortName(), "T75", input_.edited.Imei, input_.edited.Version, JournalChangesOf(input_, steps)});
  if (!note.empty()) ShowStatus(StatusText + "; " + note);
}

}  // namespace tolva::t75
