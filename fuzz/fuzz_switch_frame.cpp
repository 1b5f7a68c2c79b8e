// A switch's answer frame as the read decodes it (into the cleared frame
// buffer, as the exchange leaves it), and a port setting typed as text.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>

#include "devices/switch/switch_frame.h"
#include "devices/switch/switch_port_text.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  tolva::s54::FrameBuffer buffer{};
  const int length = static_cast<int>(size < buffer.size() ? size : buffer.size());
  std::memcpy(buffer.data(), data, static_cast<size_t>(length));
  tolva::s54::CrcMatches(buffer.data(), length);
  for (int port = 1; port <= tolva::s54::kPortCount; ++port) {
    tolva::s54::DecodeSpeed(buffer.data(), port);
    tolva::s54::DecodeDataBits(buffer.data(), port);
    tolva::s54::DecodeStopBits(buffer.data(), port);
    tolva::s54::DecodeParity(buffer.data(), port);
  }
  std::string error;
  tolva::s54::ParsePortSetting(std::string(reinterpret_cast<const char*>(data), size), error);
  return 0;
}
