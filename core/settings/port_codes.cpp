#include "core/settings/port_codes.h"

#include <array>
#include <cctype>

namespace tolva {

namespace {

constexpr std::array<int, kSpeedCodeCount> kSpeeds = {300,   600,   1200,  2400,   4800,  9600,
                                                      19200, 38400, 57600, 115200, 230400};

std::string ToLower(const std::string& text) {
  std::string lower = text;
  for (char& c : lower) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return lower;
}

}  // namespace

int SpeedToIndex(int bitsPerSecond) {
  for (int code = 0; code < kSpeedCodeCount; ++code) {
    if (kSpeeds[code] == bitsPerSecond) return code;
  }
  return -1;
}

int BitsToIndex(int dataBits) {
  if (dataBits == 7) return 0;
  if (dataBits == 8) return 1;
  return -1;
}

int StopToIndex(int stopBits) {
  if (stopBits == 1) return 0;
  if (stopBits == 2) return 1;
  return -1;
}

int ParityToIndex(const std::string& parity) {
  const std::string lower = ToLower(parity);
  if (lower == "n" || lower == "none") return 0;
  if (lower == "o" || lower == "odd") return 1;
  if (lower == "e" || lower == "even") return 2;
  return -1;
}

// Callers pass list positions only; a position outside the list (a list with
// no selection gives -1) falls back to the value of code 0, so the port is
// always configured with a value the serial layer accepts.

int IndexToSpeed(int code) {
  if (code < 0 || code >= kSpeedCodeCount) return kSpeeds[0];
  return kSpeeds[code];
}

int IndexToBits(int code) { return code == 1 ? 8 : 7; }

int IndexToStop(int code) { return code == 1 ? 2 : 1; }

std::string IndexToParity(int code) {
  if (code == 1) return "o";
  if (code == 2) return "e";
  return "n";
}

}  // namespace tolva
