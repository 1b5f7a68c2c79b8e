// A G27X modem's answers: each item's value picked by the read's expressions,
// the port line split into its numbers, the mode and time zone looked up, and
// a password answer shown under both firmware rules.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "core/link/answer_text.h"
#include "core/link/text_pattern.h"
#include "devices/g27x/commands_g27x.h"
#include "devices/g27x/read_g27x.h"
#include "fuzz/group_picker.h"

namespace {

std::vector<std::string> AllExpressions() {
  std::vector<std::string> all = {"MDMID: *(.+)", "DEVMODE: *(.+)", "KEEPALIVE: ?(.+)", "CTIMEOUT: ?(.+)",
                                  "TZDATA: ?(.+)", "SMSPIN: ?(.+)"};
  for (int sim = 1; sim <= 2; ++sim) {
    for (const tolva::g27x::SimKey& key : tolva::g27x::SimKeysInReadOrder()) {
      all.push_back(tolva::g27x::SimExpression(sim, key.item));
    }
  }
  for (int port = 1; port <= 2; ++port) {
    all.push_back(tolva::g27x::ProfileExpression(port));
    all.push_back(tolva::g27x::TcpPortExpression(port));
  }
  return all;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const tolva::fuzz::GroupPicker picker(AllExpressions());
  static const tolva::TextPattern portLayout(tolva::g27x::PortExpression(1));
  const std::string answer(reinterpret_cast<const char*>(data), size);

  picker.PickEach(answer, [](const std::string& value) {
    tolva::ParseWholeNumber(value);
    tolva::g27x::ModeIndexOf(value);
    tolva::g27x::TimeZoneRow(value);
  });
  std::vector<std::string> parts;
  if (portLayout.Find(answer, parts)) {
    for (const std::string& part : parts) tolva::ParseWholeNumber(part);
  }
  for (const tolva::g27x::VersionNumbers& firmware :
       {tolva::g27x::VersionNumbers{7, 2, 6, 6434}, tolva::g27x::VersionNumbers{7, 2, 7, 7001}}) {
    tolva::g27x::ShownPassword(answer, firmware);
  }
  return 0;
}
