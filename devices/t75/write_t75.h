#pragma once
// TWriteConfT75Thread: sends only the changed settings, in the command set's
// order, then makes the modem save them with "AT$SAVE". No banner wait: the
// read before it kept the modem in its configuration mode.

#include "devices/t75/commands_t75.h"
#include "devices/t75/read_t75.h"

namespace tolva::t75 {

class TWriteConfT75Thread : public TReadConfT75Thread {
 public:
  // Everything the write sends is taken here, when it is created.
  TWriteConfT75Thread(Shell& shell, T75PanelSteps& panel, WriteInput input);

 protected:
  void Execute() override;
  ModelCheck CheckModel(int) override { return ModelCheck::Accept; }
  void BeginSteps() override;

 private:
  WriteInput input_;
};

}  // namespace tolva::t75
