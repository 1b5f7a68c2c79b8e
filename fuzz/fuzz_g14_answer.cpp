// A G14 or Enfora 1318 modem's answers as the read and the signal test take them apart.
#include <cstddef>
#include <cstdint>
#include <string>

#include "devices/g14/g14_parsing.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string answer(reinterpret_cast<const char*>(data), size);
  tolva::IsFormatAnswer(true, answer);
  tolva::IsG14Serial(answer);
  tolva::SerialRefused(answer, tolva::Model::G14);
  tolva::CutField(answer, ",\"", 3);
  tolva::ApnFromCgdcont(answer);
  tolva::ServerFromFriend(answer);
  tolva::PppAuthFromCgppp(answer);
  tolva::MaskPppAuth(tolva::PppAuthFromCgppp(answer));
  tolva::TcpPortFromPadsrc(answer);
  tolva::OperatorFromCops(answer);
  tolva::IpFromNetip(answer);
  int level = 0;
  int errorRate = 0;
  tolva::SignalFromCsq(answer, level, errorRate);
  tolva::MaskPassword(answer);
  return 0;
}
