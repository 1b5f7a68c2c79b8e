#pragma once
// Port settings as a person types them ("3:9600:8:1:N") and as JSON-ready values.

#include <optional>
#include <string>

#include "devices/switch/switch_frame.h"  // SpeedOfIndex ... ParityOfIndex
#include "devices/switch/switch_settings.h"

namespace tolva::s54 {

// A port and its settings as list indices.
struct PortSetting {
  int port = 0;
  SwitchPortSettings settings;
};

// A port's line as the journal and tolva-cli show it: "9600,8,N,1" (speed,
// data bits, parity, stop bits); "" when a list has no selection.
std::string PortLineText(const SwitchPortSettings& settings);

// "PORT:SPEED:DATABITS:STOPBITS:PARITY", parity N/O/E or none/odd/even in any case;
// nullopt with error set when a part is not one the switch takes.
std::optional<PortSetting> ParsePortSetting(const std::string& text, std::string& error);

}  // namespace tolva::s54
