#pragma once
// Settings given as text (key=value pairs or a settings file) applied to a
// fresh read: the change flags and edited values a write needs, with the
// panel's rules. Used by the command line.

#include <map>
#include <string>

#include "devices/g27/commands_g27.h"
#include "devices/g27/settings_file_g27.h"

namespace tolva::g27 {

// Keys are the record's field names: Apn, Server, KeepAlive, Login, Password,
// CTimeout, TcpPort, DevMode, WPwrUp, InitTime, PwrDnTime, ActPort, Monitor,
// SimPin, SmsPin ("0" switches the check off, four characters switch it on),
// Profile1/Profile2 (a preset index) and Port1/Port2 ("9600,8,N,1", set by hand).
using TextSettings = std::map<std::string, std::string>;

struct EditResult {
  WriteInput input;
  std::string error;  // empty when every value was taken
};

// Only values that differ from current are flagged. Unsupported or invalid values are errors.
EditResult ApplyTextSettings(const TSettingsG27& current, int bannerCode, int firmwareState,
                             const TextSettings& values);

// Whether the write has anything to send; without a change the panel's write
// button stays off and nothing (not even the PPP pair or "AT$SAVE") is sent.
bool AnyChange(const WriteInput& input);

// The values of a settings file that the panel would take: only those its
// controls take on this modem, and, the mode coming first, none that the mode
// disables (the modem mode disables every network field, tolvaNet and the
// G27Nano the active port). A mode the list does not hold leaves currentMode
// (the read's "0".."3") in force.
TextSettings TextSettingsFromFile(const NetworkFileValues& file, int bannerCode, int firmwareState,
                                  const std::string& currentMode = "");

}  // namespace tolva::g27
