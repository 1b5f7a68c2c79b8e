/*
 * Shared endings for the modem families' operations, run on a worker thread. Each panel change is
 * passed through Sync to the user-interface thread. FinishRead hands over the read result and
 * reports success. When the link is to be kept, it unlocks the panel and then stays in the
 * keep-alive loop until the link ends. SendWriteCommands sends a write's commands and moves the
 * progress bar as the caller chooses, and FinishWrite clears the change marks, reports success and
 * journals the write.
 */
#include "core/ops/modem_operation.h"

#include "core/journal/journal.h"
#include "core/settings/presets.h"

namespace tolva {

ModemOperation::ModemOperation(Shell& shell, ModemPanelSteps& steps, Variant variant, std::string errorPrefix,
                               ModemReadOptions options)
    : Worker(shell, variant, std::move(errorPrefix)), options_(options), steps_(steps) {
  // Example: the default -1 is replaced by ManualPresetIndex().
  if (options_.lastMeterIndex < 0) options_.lastMeterIndex = ManualPresetIndex();
}

void ModemOperation::EndSteps() {
  steps_.EndOperation();
  steps_.DisableWrite();
}

void ModemOperation::FinishRead(const std::function<void()>& takeResult, LossOrder lossOrder) {
  const bool forced = variant == Variant::ForcedStop;
  // Stopped is tested both before and after the hand-over, because a forced stop can arrive while
  // Sync waits; other variants ignore it.
  if (forced && Stopped) return;
  Sync(takeResult);
  if (forced && Stopped) return;
  ShowStatus("Чтение конфигурации завершено успешно");
  MarkSucceeded();
  if (!options_.keepLink) return;  // the framework's ending does the rest
  // The window is usable again while the link is kept open.
  ShowProgress(1, 1);
  Sync([this] { EndSteps(); });
  KeepLinkOpen({lossOrder, [this] { steps_.DisablePortBox(); }, [this] { steps_.DisableNetworkBox(); }});
}

void ModemOperation::SendWriteCommands(const std::vector<WriteCommand>& commands, int totalSteps, StepShown shown) {
  // -1 matches no step, so the first command always moves the bar; steps 1, 1, 2 move it at the
  // first 1 and at 2.
  int shownStep = -1;
  for (const WriteCommand& command : commands) {
    if (shown == StepShown::Before && command.step != shownStep) {
      ShowProgress(totalSteps, command.step);
      shownStep = command.step;
    }
    std::string answer;
    SendAndWait(command.command, 1, answer, command.pauseMs);
    if (shown == StepShown::After) ShowProgress(totalSteps, command.step);
  }
}

void ModemOperation::FinishWrite(const JournalRecord& record, bool clearMarks) {
  if (clearMarks) Sync([this] { steps_.ClearChangeMarks(); });
  ShowStatus("Запись настроек завершилась успешно");
  MarkSucceeded();
  // An empty note adds nothing; otherwise the note is appended to the success line.
  const std::string note = RecordInJournal(record);
  if (!note.empty()) ShowStatus(StatusText + "; " + note);
}

std::vector<std::string> CommandTexts(const std::vector<WriteCommand>& commands) {
  std::vector<std::string> texts;
  texts.reserve(commands.size());
  for (const WriteCommand& command : commands) texts.push_back(command.command);
  return texts;
}

}  // namespace tolva
