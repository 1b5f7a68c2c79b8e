#include "devices/assv030/write_assv030.h"

namespace tolva::assv030 {

namespace {
constexpr int kWriteSteps = 15;
}

TWriteConfAssv30Thread::TWriteConfAssv30Thread(Shell& shell, Assv030PanelSteps& panel, WriteInput input)
    : TReadConfAssv30Thread(shell, panel, kWriteErrorPrefix), input_(std::move(input)) {}

void TWriteConfAssv30Thread::BeginSteps() {}

void TWriteConfAssv30Thread::Execute() {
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
  // The adapter stores its settings before it answers anything else.
  SendAndWait(kSaveCommand, 1, answer, kSavePauseMs);
  ShowStatus("Запись настроек завершилась успешно");
  MarkSucceeded();
}

}  // namespace tolva::assv030
