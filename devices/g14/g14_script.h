#pragma once
// The fixed parts of the G14 / Enfora 1318 programming script.

#include <string>
#include <vector>

#include "core/settings/default_profile.h"

namespace tolva {

// Rows 5 to 29 of the full programming (after the restart), in order.
std::vector<std::string> NetworkProgrammingCommands(const DefaultProfileRecord& profile,
                                                    const std::string& serialNumber);

// The input/output configuration and events 90 to 96 (G14 only).
std::vector<std::string> IoEventCommands();

// The PPP login pair sent in AT%CGPCO, or "0" when login or password is missing.
std::string PppAuthOf(const DefaultProfileRecord& profile);
std::string PcoCommand(const std::string& pppAuth);

inline constexpr int kFriendEntries = 10;
std::string FriendDeletion(int entry);

}  // namespace tolva
