/*
 * Builds the text a meter port's line takes from the panel's list choices and the preset table,
 * and formats a line as a read found it. PortSettingsString adds only the list parts whose index
 * is in range, then the chosen preset's interval and time-out, with 200 and 5000 in place of a
 * value that is not positive.
 */
#include "core/settings/port_line.h"

#include <array>

#include "core/settings/presets.h"

namespace tolva {

namespace {
constexpr int kDefaultInterval = 200;
constexpr int kDefaultTimeout = 5000;
}  // namespace

std::string PortSettingsString(const PortListChoice& port) {
  static const std::array<const char*, 2> bits{"7,", "8,"};
  static const std::array<const char*, 3> parity{"N,", "O,", "E,"};
  static const std::array<const char*, 2> stop{"1,", "2,"};
  std::string text = port.speedText + ",";
  // Each piece carries its own comma, so a skipped list leaves no empty field: speed "9600" with
  // indices 1, 0 and 0 gives "9600,8,N,1," before the timings.
  if (port.bitsIndex >= 0 && port.bitsIndex < 2) text += bits[port.bitsIndex];
  if (port.parityIndex >= 0 && port.parityIndex < 3) text += parity[port.parityIndex];
  if (port.stopIndex >= 0 && port.stopIndex < 2) text += stop[port.stopIndex];
  // A meter index outside the table falls back to entry 0, the prompt's slot, whose zero timings
  // then give the defaults.
  const int preset = port.meterIndex >= 0 && port.meterIndex < kPresetCapacity ? port.meterIndex : 0;
  const TStructSetDevice& entry = PresetTable[preset];
  text += std::to_string(entry.interval > 0 ? entry.interval : kDefaultInterval) + "," +
          std::to_string(entry.timeout > 0 ? entry.timeout : kDefaultTimeout);
  return text;
}

std::string PortLineText(int speed, int dataBits, const std::string& parity, int stopBits) {
  return std::to_string(speed) + "," + std::to_string(dataBits) + "," + parity + "," + std::to_string(stopBits);
}

}  // namespace tolva
