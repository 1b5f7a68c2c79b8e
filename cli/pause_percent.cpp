/*
 * Reads TOLVA_PAUSE_PERCENT and hands a valid value to SetPauseScalePercent. When the variable is
 * unset, the pause scale is not touched.
 */
#include "cli/pause_percent.h"

#include <cstdlib>
#include <iostream>

#include "cli/device_text.h"
#include "core/ops/time_seam.h"

namespace tolva::cli {

std::optional<int> ParsePausePercent(const std::string& text) {
  // At most three digits, so value cannot overflow. "007" gives 7; "0", "101", "+5" and " 5" are
  // refused.
  if (text.empty() || text.size() > 3) return std::nullopt;
  int value = 0;
  for (char c : text) {
    if (c < '0' || c > '9') return std::nullopt;
    value = value * 10 + (c - '0');
  }
  if (value < 1 || value > 100) return std::nullopt;
  return value;
}

void ApplyPausePercentFromEnvironment() {
  const char* value = std::getenv(kPausePercentVariable);
  if (value == nullptr) return;
  const std::optional<int> percent = ParsePausePercent(value);
  if (!percent) {
    std::cerr << "tolva-cli: " << kPausePercentVariable << "=" << PrintableText(value)
              << " ignored (1 to 100 expected); pauses at full length" << std::endl;
    return;
  }
  SetPauseScalePercent(*percent);
  // 100 is still applied, but nothing is told since the pauses stay at full length.
  if (*percent < 100) {
    std::cerr << "tolva-cli: " << kPausePercentVariable << ": pauses between commands at " << *percent
              << "% of their length (for simulated devices only)" << std::endl;
  }
}

}  // namespace tolva::cli
