#pragma once
// A meter port's line as the modems take it after "AT$PORTn=", built from the
// panel's port lists and its meter list, and as a read found it.

#include <string>

namespace tolva {

// What a port's lists show; each modem family adds what its meter list needs.
struct PortListChoice {
  std::string speedText;  // the speed item's text, "" without a selection
  int bitsIndex = -1;     // 0: 7, 1: 8
  int parityIndex = -1;   // 0: N, 1: O, 2: E
  int stopIndex = -1;     // 0: 1, 1: 2
  int meterIndex = 0;     // the meter list's item = preset index

  bool operator==(const PortListChoice&) const = default;
};

// The same for a meter list that ends with "Расширенные настройки".
struct MeterPortChoice : PortListChoice {
  bool manual = false;  // the meter list shows its last item

  bool operator==(const MeterPortChoice&) const = default;
};

// "9600,8,N,1,200,5000": speed, data bits, parity, stop bits (a list without a
// selection adds nothing), then the interval and time-out of the chosen
// preset; a preset without timings gives 200 and 5000, never a zero time-out.
std::string PortSettingsString(const PortListChoice& port);

// "9600,8,N,1": the line as a read found it, for showing what a port had.
std::string PortLineText(int speed, int dataBits, const std::string& parity, int stopBits);

}  // namespace tolva
