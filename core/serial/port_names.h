#pragma once
// The order in which serial port names are offered to the user.

#include <string>
#include <vector>

namespace tolva {

// On-board ports first, then USB adapters, then modems (ttyS, ttyUSB, ttyACM,
// the rest by name); numbers compare by value (ttyS2 before ttyS10).
bool PortNameLess(const std::string& a, const std::string& b);
void SortPortNames(std::vector<std::string>& names);

}  // namespace tolva
