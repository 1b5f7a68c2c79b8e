/*
 * Turns port settings to and from text. PortLineText renders list indices as the journal's
 * comma-separated line. ParsePortSetting reads a colon-separated setting into list indices and
 * reports only the first part that fails.
 */
#include "devices/switch/switch_port_text.h"

#include <charconv>
#include <vector>

#include "core/link/answer_text.h"
#include "core/settings/port_codes.h"
#include "devices/switch/switch_frame.h"

namespace tolva::s54 {

namespace {

std::optional<int> Number(const std::string& text) {
  int value = 0;
  const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
  // Trailing characters, as in "96x", make the whole part invalid rather than yielding 96.
  if (ec != std::errc() || end != text.data() + text.size() || text.empty()) return std::nullopt;
  return value;
}

}  // namespace

std::string PortLineText(const SwitchPortSettings& s) {
  const int speed = SpeedOfIndex(s.speed);
  const int bits = DataBitsOfIndex(s.dataBits);
  const int stop = StopBitsOfIndex(s.stopBits);
  const std::string parity = ParityOfIndex(s.parity);
  // Any unselected list gives "" rather than a partial line.
  if (speed < 0 || bits < 0 || stop < 0 || parity.empty()) return "";
  return std::to_string(speed) + "," + std::to_string(bits) + "," + parity + "," + std::to_string(stop);
}

std::optional<PortSetting> ParsePortSetting(const std::string& text, std::string& error) {
  const std::vector<std::string> parts = SplitAt(text, ':');
  if (parts.size() != 5) {
    error = "expected PORT:SPEED:DATABITS:STOPBITS:PARITY, got \"" + text + "\"";
    return std::nullopt;
  }
  const auto port = Number(parts[0]);
  const auto speed = Number(parts[1]);
  const auto bits = Number(parts[2]);
  const auto stop = Number(parts[3]);
  PortSetting result;
  // Parity is converted from its text directly. The numeric parts must first pass Number, and a
  // part that is not a number ends up as -1, just like an out-of-range value.
  result.settings.parity = ParityToIndex(parts[4]);
  result.settings.speed = speed ? SwitchSpeedCode(*speed) : -1;
  result.settings.dataBits = bits ? BitsToIndex(*bits) : -1;
  result.settings.stopBits = stop ? StopToIndex(*stop) : -1;
  // A non-numeric port becomes 0 and fails the range check. The checks run port, speed, data bits,
  // stop bits, parity, so "5:110:8:1:N" reports only the port.
  result.port = port.value_or(0);
  if (result.port < 1 || result.port > kPortCount) error = "port must be 1 to 4";
  else if (result.settings.speed < 0) error = "speed \"" + parts[1] + "\" is not one the switch takes";
  else if (result.settings.dataBits < 0) error = "data bits must be 7 or 8";
  else if (result.settings.stopBits < 0) error = "stop bits must be 1 or 2";
  else if (result.settings.parity < 0) error = "parity must be N, O or E";
  else return result;
  return std::nullopt;
}

}  // namespace tolva::s54
