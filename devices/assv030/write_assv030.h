#pragma once
// TWriteConfAssv30Thread: sends only the changed settings, in the adapter's
// order, then makes the adapter save them with "AT$SAVE" and gives it ten
// seconds to do so. No banner wait: the read before it kept the adapter in
// its configuration mode.

#include "devices/assv030/commands_assv030.h"
#include "devices/assv030/read_assv030.h"

namespace tolva::assv030 {

class TWriteConfAssv30Thread : public TReadConfAssv30Thread {
 public:
  // Everything the write sends is taken here, when it is created.
  TWriteConfAssv30Thread(Shell& shell, Assv030PanelSteps& panel, WriteInput input);

 protected:
  void Execute() override;
  ModelCheck CheckModel(int) override { return ModelCheck::Accept; }
  void BeginSteps() override;

 private:
  WriteInput input_;
};

}  // namespace tolva::assv030
