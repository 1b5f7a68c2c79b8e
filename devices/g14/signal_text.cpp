/*
 * Builds the signal captions from a test result; percentages are formatted by hand with the
 * caller's decimal separator.
 */
#include "devices/g14/signal_text.h"

#include <cmath>

namespace tolva {

// Built by hand: the C library's formatting follows the process locale, which
// the GUI toolkit sets from the environment.
std::string PercentText(double value, const std::string& decimalSeparator) {
  // Rounds to whole hundredths, then splits sign, integer part and two-digit cents: -0.05 gives
  // -5, magnitude 5, cents padded to "05", so "-0,05%" with a comma separator.
  const long long hundredths = std::llround(value * 100);
  const long long magnitude = hundredths < 0 ? -hundredths : hundredths;
  const std::string cents = std::to_string(magnitude % 100);
  return (hundredths < 0 ? "-" : "") + std::to_string(magnitude / 100) + decimalSeparator +
         (cents.size() < 2 ? "0" : "") + cents + "%";
}

std::string OperatorText(const TTestSignalData& data) {
  return std::string(kOperatorCaption) + " " + data.OperatorName;
}

std::string SignalLevelText(const TTestSignalData& data, const std::string& decimalSeparator) {
  // 0.03125 is 1/32, so a level of 16 shows 50,00%.
  return std::string(kSignalLevelCaption) + "   " + PercentText(data.SignalLevel * 0.03125 * 100, decimalSeparator);
}

std::string SignalErrorsText(const TTestSignalData& data, const std::string& decimalSeparator) {
  // An error rate of 7 shows 100,00%.
  return std::string(kSignalErrorsCaption) + "   " + PercentText(data.ErrorRate / 7.0 * 100, decimalSeparator);
}

bool IsRegistered(const TTestSignalData& data) {
  return !data.IpAddress.empty() && data.IpAddress != "000.000.000.000";
}

}  // namespace tolva
