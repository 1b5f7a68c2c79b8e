// A switch's answer frame as the read decodes it (into the cleared frame
// buffer, as the exchange leaves it), and a port setting typed as text.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>

#include "core/ops/worker.h"
#include "devices/switch/switch_frame.h"
#include "devices/switch/switch_port_text.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  tolva::s54::FrameBuffer buffer{};
  const int length = static_cast<int>(size < buffer.size() ? size : buffer.size());
  std::memcpy(buffer.data(), data, static_cast<size_t>(length));
  tolva::s54::CrcMatches(buffer.data(), length);
  // A record the switch should not send fails the read with an error the
  // worker catches and shows; anything else escaping is a finding.
  for (int port = 1; port <= tolva::s54::kPortCount; ++port) {
    try {
      tolva::s54::DecodeSpeed(buffer.data(), port);
      tolva::s54::DecodeDataBits(buffer.data(), port);
      tolva::s54::DecodeStopBits(buffer.data(), port);
      tolva::s54::DecodeParity(buffer.data(), port);
    } catch (const tolva::WorkerError&) {
    }
  }
  std::string error;
  tolva::s54::ParsePortSetting(std::string(reinterpret_cast<const char*>(data), size), error);
  return 0;
}
