#include "devices/g27x/write_g27x.h"

#include "core/journal/journal.h"

namespace tolva::g27x {

TWriteConfG27XThread::TWriteConfG27XThread(Shell& shell, G27XPanelSteps& panel, WriteInput input)
    : TReadConfG27XThread(shell, panel, kWriteErrorPrefix), input_(std::move(input)) {}

void TWriteConfG27XThread::BeginSteps() { panel_.BeginOperation(); }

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

void TWriteConfG27XThread::Execute() {
  if (!StandardOpening(false)) return;
  ShowStatus("Запись настроек...");
  ShowProgress(kWriteProgressSteps, 0);
  const WritePlan plan = BuildWriteCommands(input_);
  for (const std::string& command : plan.commands) {
    std::string answer;
    SendAndWait(command, 1, answer);
  }
  if (plan.unknownMode) {
    ShowStatus(kUnknownMode);
    return;
  }
  Sync([this] { panel_.ClearChangeMarks(); });
  ShowStatus("Запись настроек завершилась успешно");
  MarkSucceeded();
  // The provisioning journal; one that cannot be kept leaves the write done and says so.
  const std::string note = RecordInJournal({"", link.PortName(), "G27X", input_.edited.Imei, input_.edited.Version,
                                            ChangesFromCommands(plan.commands, {})});
  if (!note.empty()) ShowStatus(StatusText + "; " + note);
}

}  // namespace tolva::g27x
