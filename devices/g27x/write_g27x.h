#pragma once
// TWriteConfG27XThread: sends only the changed settings, in the order of the
// change flags, and nothing else (the G27X keeps what it is told without a
// save command). No banner wait: the read before it kept the modem in its
// configuration mode.

#include "devices/g27x/commands_g27x.h"
#include "devices/g27x/read_g27x.h"

namespace tolva::g27x {

class TWriteConfG27XThread : public TReadConfG27XThread {
 public:
  // Everything the write sends is taken here, when it is created.
  TWriteConfG27XThread(Shell& shell, G27XPanelSteps& panel, WriteInput input);

 protected:
  void Execute() override;
  ModelCheck CheckModel(int) override { return ModelCheck::Accept; }
  void BeginSteps() override;
  // After a failed command the write button stays enabled, so the write can be repeated.
  void EndSteps() override;
  void ShowError(const std::string& message) override;

 private:
  WriteInput input_;
  bool failed_ = false;
};

}  // namespace tolva::g27x
