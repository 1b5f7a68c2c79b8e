#pragma once
// Port settings as a person types them ("3:9600:8:1:N") and as JSON-ready values.

#include <optional>
#include <string>

#include "devices/switch/switch_settings.h"

namespace tolva::s54 {

// A port and its settings as list indices.
struct PortSetting {
  int port = 0;
  SwitchPortSettings settings;
};

// "PORT:SPEED:DATABITS:STOPBITS:PARITY", parity N/O/E or none/odd/even in any case;
// nullopt with error set when a part is not one the switch takes.
std::optional<PortSetting> ParsePortSetting(const std::string& text, std::string& error);

// Real values of list indices (a speed in bit/s, 7/8, 1/2, "N"/"O"/"E"); -1 or "" for no selection.
int SpeedOfIndex(int index);
int DataBitsOfIndex(int index);
int StopBitsOfIndex(int index);
std::string ParityOfIndex(int index);

}  // namespace tolva::s54
