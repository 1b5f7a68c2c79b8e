/*
 * Builds the fixed table of the modem's six character formats and looks entries up in it;
 * FindCharFormat scans codes 1 to 6 through GetCharFormat, so the lowest matching code wins.
 */
#include "devices/g14/g14_records.h"

namespace tolva {

TCharFormats MakeCharFormats() {
  // data bits index (0 = 7, 1 = 8), stop bits index (0 = 1, 1 = 2), parity bit
  return {{
      {"1", 1, 1, false},
      {"2", 1, 0, true},
      {"3", 1, 0, false},
      {"4", 0, 1, false},
      {"5", 0, 0, true},
      {"6", 0, 0, false},
  }};
}

TSetModem GetCharFormat(const TCharFormats& formats, int n) {
  if (n < 1 || n > static_cast<int>(formats.size())) return formats[0];
  return formats[n - 1];
}

bool FindCharFormat(const TCharFormats& formats, const G14PortChoice& choice, TSetModem& found) {
  for (int code = 1; code <= static_cast<int>(formats.size()); ++code) {
    const TSetModem format = GetCharFormat(formats, code);
    // A format with parity fits any parity index other than 0; one without needs index 0. Indices
    // data 1, stop 0, parity 2 skip code 1, whose stop index is 1, and match code 2.
    const bool parityFits = format.HasParity ? choice.ParityIndex != 0 : choice.ParityIndex == 0;
    if (format.DataBitsIndex == choice.DataBitsIndex && format.StopBitsIndex == choice.StopBitsIndex &&
        parityFits) {
      found = format;
      return true;
    }
  }
  return false;
}

// Index 1 gives "0"; every other index, -1 included, gives "1".
std::string IcfParityCode(int parityIndex) { return parityIndex == 1 ? "0" : "1"; }

void SetFactoryFormat(TReadSettingsG14& settings) {
  settings.SpeedIndex = 9;
  settings.DataBitsIndex = 1;
  settings.ParityIndex = 0;
  settings.StopBitsIndex = 0;
}

}  // namespace tolva
