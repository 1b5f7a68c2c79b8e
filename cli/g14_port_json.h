#pragma once
// The line format of the G14 and firmware-mode ASSV030 writes as the list
// indices they take: from the JSON form's "Port", from --format and from
// --meter. Whether the device takes the format is each family's own check.

#include <CLI/CLI.hpp>
#include <optional>
#include <string>

#include "cli/json_form.h"
#include "core/settings/port_codes.h"
#include "core/settings/presets.h"
#include "devices/g14/g14_records.h"

namespace tolva::cli {

// {"Speed":9600,"DataBits":8,"Parity":"N","StopBits":1}; nothing when a part is
// missing or is no item of its list. Whether the write takes the format is the
// family's own check.
inline std::optional<G14PortChoice> G14ChoiceOfJson(const Json& port) {
  if (!port.is_object() || !port.value("Speed", Json()).is_number_integer() ||
      !port.value("DataBits", Json()).is_number_integer() || !port.value("Parity", Json()).is_string() ||
      !port.value("StopBits", Json()).is_number_integer())
    return std::nullopt;
  const auto number = [&port](const char* key) {
    const long long value = port[key].get<long long>();
    return value < 0 || value > 1000000 ? -1 : static_cast<int>(value);
  };
  const G14PortChoice choice{SpeedToIndex(number("Speed")), BitsToIndex(number("DataBits")),
                             ParityToIndex(port["Parity"].get<std::string>()), StopToIndex(number("StopBits"))};
  if (choice.SpeedIndex < 0 || choice.DataBitsIndex < 0 || choice.ParityIndex < 0 || choice.StopBitsIndex < 0)
    return std::nullopt;
  return choice;
}

using PortChoiceTaken = bool (*)(const G14PortChoice&);

// --format: 9600,8,N,1 as the modem families' Port= takes it, or the older
// SPEED:DATABITS:STOPBITS:PARITY (9600:8:1:N). A format that is no format
// is a usage error; a well-formed one the device cannot take is told as the
// panel tells it.
G14PortChoice FormatOfText(const std::string& text, PortChoiceTaken taken);

// --meter: a preset by the number the write takes (1 ..) or by its name.
G14PortChoice FormatOfMeter(const std::string& meter, PortChoiceTaken taken);

}  // namespace tolva::cli
