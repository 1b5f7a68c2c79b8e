#pragma once
// One signal-test cycle as one JSON line, for the G14 and the adapter in
// firmware mode alike.

#include "cli/json_form.h"
#include "devices/g14/g14_records.h"

namespace tolva::cli {

// Cycle, Operator, SignalLevel, ErrorRate, [IpAddress, Registered,] LevelText,
// ErrorsText; the adapter tells no IP address, so withNetwork leaves those out.
// The former lower camel case keys follow until the next release.
Json SignalJson(int cycle, const TTestSignalData& data, bool withNetwork);

}  // namespace tolva::cli
