#pragma once
// The "Port" line format of the G14 and firmware-mode ASSV030 JSON form as
// the list indices the two writes take.

#include <optional>

#include "cli/json_form.h"
#include "core/settings/port_codes.h"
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

}  // namespace tolva::cli
