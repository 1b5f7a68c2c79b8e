#include "devices/g27/write_g27.h"

#include "core/link/model_codes.h"

namespace tolva::g27 {

TWriteConfG27newThread::TWriteConfG27newThread(Shell& shell, G27PanelSteps& panel, WriteInput input)
    : TReadConfG27newThread(shell, panel, kWriteErrorPrefix), input_(std::move(input)) {}

void TWriteConfG27newThread::BeginSteps() { panel_.BeginOperation(); }

void TWriteConfG27newThread::Execute() {
  if (!StandardOpening(false)) return;
  // The commands depend on the modem a read has identified; without one
  // nothing is sent, and the write is not reported as done.
  if (link.DetectedModel() == banner::kNone) {
    ShowFailure("Модель модема не определена: прочитайте настройки перед записью");
    return;
  }
  ShowStatus("Запись настроек...");
  int shownGroup = -1;
  for (const WriteCommand& step : BuildWriteCommands(input_, link.DetectedModel())) {
    if (step.group != shownGroup) {
      ShowProgress(kProgressSteps, step.group);
      shownGroup = step.group;
    }
    std::string answer;
    const bool save = step.command == kSaveCommand;
    SendAndWait(step.command, 1, answer, save ? 1000 : 100);
  }
  Sync([this] { panel_.ClearChangeMarks(); });
  ShowStatus("Запись настроек завершилась успешно");
  MarkSucceeded();
}

}  // namespace tolva::g27
