#include "devices/t75/write_t75.h"

namespace tolva::t75 {

namespace {
constexpr int kWriteSteps = 6;
}

TWriteConfT75Thread::TWriteConfT75Thread(Shell& shell, T75PanelSteps& panel, WriteInput input)
    : TReadConfT75Thread(shell, panel, kWriteErrorPrefix), input_(std::move(input)) {}

void TWriteConfT75Thread::BeginSteps() { panel_.BeginOperation(); }

void TWriteConfT75Thread::Execute() {
  if (!StandardOpening(false)) return;
  ShowStatus("Запись настроек...");
  ShowProgress(kWriteSteps, 0);
  // A failure ends the write here: nothing after it is sent, "AT$SAVE" neither.
  for (const WriteCommand& step : BuildWriteCommands(input_)) {
    std::string answer;
    SendAndWait(step.command, 1, answer);
    ShowProgress(kWriteSteps, step.step);
  }
  std::string answer;
  SendAndWait(kSaveCommand, 1, answer);
  Sync([this] { panel_.ClearChangeMarks(); });
  ShowStatus("Запись настроек завершилась успешно");
  MarkSucceeded();
}

}  // namespace tolva::t75
