// A G27-family modem's answers: the value picked from an answer line by the
// read's expressions, and the firmware version.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "devices/g27/settings_g27.h"
#include "fuzz/group_picker.h"

namespace {

const std::vector<std::string> kExpressions = {"MDMID: ?(.+)", "APN: ?(.+)", "SMSPIN: SMS (.+)",
                                               "SIMPIN: PIN ?(.+)", "PROFILE1: ?([0-9]+)"};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const tolva::fuzz::GroupPicker picker(kExpressions);
  const std::string answer(reinterpret_cast<const char*>(data), size);
  picker.PickEach(answer, [](const std::string&) {});
  bool fewerParts = false;
  if (const auto version = tolva::g27::ParseVersionNumbers(answer, fewerParts)) {
    for (const int banner : {4, 5, 6, 8}) tolva::g27::FirmwareState(*version, banner);
  }
  return 0;
}
