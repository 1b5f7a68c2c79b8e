// A G14 or Enfora 1318 modem's answers as the read and the signal test take them apart.
#include <cstddef>
#include <cstdint>
#include <string>

#include "core/ops/worker.h"
#include "devices/g14/g14_parsing.h"

namespace {

// A malformed answer fails the operation with an error the worker catches and
// shows (the read's raised errors); anything else escaping is a finding.
template <class Step>
void Guard(Step step) {
  try {
    step();
  } catch (const tolva::WorkerError&) {
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string answer(reinterpret_cast<const char*>(data), size);
  Guard([&] { tolva::IsFormatAnswer(true, answer); });
  Guard([&] { tolva::IsG14Serial(answer); });
  Guard([&] { tolva::SerialRefused(answer, tolva::Model::G14); });
  Guard([&] { tolva::CutField(answer, ",\"", 3); });
  Guard([&] { tolva::ApnFromCgdcont(answer); });
  Guard([&] { tolva::ServerFromFriend(answer); });
  Guard([&] { tolva::PppAuthFromCgppp(answer); });
  Guard([&] { tolva::MaskPppAuth(tolva::PppAuthFromCgppp(answer)); });
  Guard([&] { tolva::TcpPortFromPadsrc(answer); });
  Guard([&] { tolva::OperatorFromCops(answer); });
  Guard([&] { tolva::IpFromNetip(answer); });
  int level = 0;
  int errorRate = 0;
  Guard([&] { tolva::SignalFromCsq(answer, level, errorRate); });
  Guard([&] { tolva::MaskPassword(answer); });
  return 0;
}
