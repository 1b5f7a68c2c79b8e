#pragma once
// The shape the modem families' operations share: a read that fills the panel
// and then keeps the modem in its configuration mode, and the write that runs
// on that kept link. A family gives its queries, parsers, commands and journal
// record; the opening, the end of the read, the kept link, the sending of the
// changed settings and the end of the write are these.

#include <functional>
#include <string>
#include <vector>

#include "core/ops/worker.h"

namespace tolva {

struct JournalRecord;

// The steps every modem panel runs on the user-interface thread (through
// Sync); a family's own steps add to them.
class ModemPanelSteps {
 public:
  virtual ~ModemPanelSteps() = default;
  virtual void BeginOperation() = 0;
  virtual void EndOperation() = 0;
  virtual void DisableWrite() = 0;
  virtual void DisablePortBox() = 0;
  virtual void DisableNetworkBox() = 0;
  // After a write: no value is marked as changed any more.
  virtual void ClearChangeMarks() = 0;
};

struct ModemReadOptions {
  // Index of the meter lists' last item ("Расширенные настройки"); -1: the preset table's.
  int lastMeterIndex = -1;
  // Keep the link open after the read (the panel); the command line ends at once.
  bool keepLink = true;
};

// One command of a write, the progress position that goes with it, and the
// pause the device needs after its answer.
struct WriteCommand {
  int step;
  std::string command;
  int pauseMs = 100;
};

// The commands' texts, as the journal compares them with the read.
std::vector<std::string> CommandTexts(const std::vector<WriteCommand>& commands);

class ModemOperation : public Worker {
 protected:
  ModemOperation(Shell& shell, ModemPanelSteps& steps, Variant variant, std::string errorPrefix,
                 ModemReadOptions options = {});

  // Unlocks the panel; a read leaves writing off until something is changed.
  void EndSteps() override;

  // The end of a successful read: the record goes to the panel (takeResult,
  // Synced), success is shown and, for the panel, the link is kept open until
  // it is ended or lost (then the boxes are disabled in the family's order).
  // A forced stop that came meanwhile ends the read without filling the panel.
  void FinishRead(const std::function<void()>& takeResult, LossOrder lossOrder);

  // Where a write's progress bar shows a command's step: before the command
  // (moved only when the step changes), once it was answered, or not at all
  // (the bar stays where the write put it).
  enum class StepShown { Before, After, Never };
  // The changed settings' commands in their order. A command that is not
  // answered ends the write there: nothing after it is sent, the save neither.
  void SendWriteCommands(const std::vector<WriteCommand>& commands, int totalSteps, StepShown shown);
  // The end of a write whose commands were all answered: nothing is marked
  // changed any more, success is shown and the write is journalled; a journal
  // that cannot be kept leaves the write done and says so.
  void FinishWrite(const JournalRecord& record, bool clearMarks = true);

  ModemReadOptions options_;

 private:
  ModemPanelSteps& steps_;
};

}  // namespace tolva
