#pragma once
// The fixed parts of the G14 / Enfora 1318 programming script.

#include <string>
#include <vector>

#include "core/settings/default_profile.h"
#include "devices/g14/g14_panel_link.h"

namespace tolva {

// Rows 5 to 29 of the full programming (after the restart), in order.
std::vector<std::string> NetworkProgrammingCommands(const DefaultProfileRecord& profile,
                                                    const std::string& serialNumber);

// The input/output configuration and events 90 to 96 (G14 only).
std::vector<std::string> IoEventCommands();

// The PPP login pair sent in AT%CGPCO, or "0" when login or password is missing.
std::string PppAuthOf(const DefaultProfileRecord& profile);
std::string PcoCommand(const std::string& pppAuth);

// Whether the line format chosen can be written: every list has a selection,
// the speed is one of the write's (up to 115200) and one of the modem's
// character formats carries the data bits, stop bits and parity.
bool G14PortChoiceWritable(const G14PortChoice& choice);

// Whether a write would leave the modem as it is: it already holds the
// default profile without a PPP login to send, its flow control was learnt to
// be off (the write sends AT+IFC=0,0), and the chosen line format is the one
// it answered at.
bool G14WriteChangesNothing(const G14PanelState& state, const DefaultProfileRecord& profile,
                            const G14PortChoice& choice);

inline constexpr int kFriendEntries = 10;
std::string FriendDeletion(int entry);

}  // namespace tolva
