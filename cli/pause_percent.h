#pragma once
// TOLVA_PAUSE_PERCENT: the protocol's pauses shortened to this percentage of
// their length, for runs against simulated devices, which need no time to
// save or restart. A real device may miss commands sent that early.

#include <optional>
#include <string>

namespace tolva::cli {

inline constexpr const char* kPausePercentVariable = "TOLVA_PAUSE_PERCENT";

// The percentage a value of the variable asks for (1 to 100); nothing for any other text.
std::optional<int> ParsePausePercent(const std::string& text);

// Applies the variable when it is set; a line on standard error says so, or
// that its value was ignored.
void ApplyPausePercentFromEnvironment();

}  // namespace tolva::cli
