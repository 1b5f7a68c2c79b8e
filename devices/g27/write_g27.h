#pragma once
// TWriteConfG27newThread: sends only the changed settings, in the command
// set's order, then makes the modem save them with "AT$SAVE". No banner wait:
// the read before it kept the modem in its configuration mode.

#include "devices/g27/commands_g27.h"
#include "devices/g27/read_g27.h"

namespace tolva::g27 {

class TWriteConfG27newThread : public TReadConfG27newThread {
 public:
  // Everything the write sends is taken here, when it is created.
  TWriteConfG27newThread(Shell& shell, G27PanelSteps& panel, WriteInput input);

 protected:
  void Execute() override;
  ModelCheck CheckModel(int) override { return ModelCheck::Accept; }
  void BeginSteps() override;

 private:
  WriteInput input_;
};

}  // namespace tolva::g27
