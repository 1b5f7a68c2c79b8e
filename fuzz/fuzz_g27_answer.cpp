// A G27-family modem's answers: the value picked from an answer line by the
// read's expressions, and the firmware version.
#include <cstddef>
#include <cstdint>
#include <string>

#include "core/ops/event_loop.h"
#include "core/ops/shell.h"
#include "core/ops/worker.h"
#include "devices/g27/settings_g27.h"

namespace {

class NullView : public tolva::ShellView {
 public:
  void ShowStatusLine(const std::string&) override {}
  void ShowProgressBar(int, int) override {}
  void StepProgressBar() override {}
  void QueueModelSwitch(int) override {}
  void EndBannerWait() override {}
};

// The worker's answer picking, outside a running operation.
class Picker : public tolva::Worker {
 public:
  explicit Picker(tolva::Shell& shell) : Worker(shell, Variant::ForcedStop, "") {}
  using Worker::PickGroup;

 protected:
  void Execute() override {}
};

const char* const kExpressions[] = {"MDMID: ?(.+)", "APN: ?(.+)", "SMSPIN: SMS (.+)", "SIMPIN: PIN ?(.+)",
                                    "PROFILE1: ?([0-9]+)"};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static tolva::EventLoop loop;
  static NullView view;
  static tolva::Shell shell(loop, view);
  static Picker picker(shell);
  const std::string answer(reinterpret_cast<const char*>(data), size);
  std::string value;
  for (const char* expression : kExpressions) picker.PickGroup(expression, answer, value);
  bool fewerParts = false;
  if (const auto version = tolva::g27::ParseVersionNumbers(answer, fewerParts)) {
    for (const int banner : {4, 5, 6, 8}) tolva::g27::FirmwareState(*version, banner);
  }
  return 0;
}
