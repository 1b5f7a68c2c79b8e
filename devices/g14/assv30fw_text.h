#pragma once
// The texts of the ASSV030 adapter running its own firmware: the serial
// number that identifies it, its settings line and the port-settings command.

#include <string>

#include "devices/g14/g14_records.h"

namespace tolva {

// The adapter in this mode has a serial number that begins with 8.
bool IsAssv30FwSerial(const std::string& serial);

// What the panel shows as the adapter's serial number after a read:
// "8104123456, ПО: 2.17"; and back, false when the text is not of that form.
std::string Assv30FwIdentity(const std::string& serial, const std::string& version);
bool SplitAssv30FwIdentity(const std::string& text, std::string& serial, std::string& version);

// The AT$VZLREAD line: name=value items separated by commas and blanks, names
// in any case. Fills Apn, Login, Password, Server1 and the four port indices
// (-1 for a value the lists do not hold); the other fields stay empty.
TReadSettingsG14 ParseVzlRead(const std::string& line);

// Whether the four indices name a speed of the panel's list (300 .. 115200),
// 7 or 8 data bits, a parity and 1 or 2 stop bits.
bool Assv30FwPortChoiceValid(const G14PortChoice& choice);

// AT$VZLWRITE=baudrate=9600,charsize=8,parity=N,stop=1 for a valid choice.
std::string VzlWriteCommand(const G14PortChoice& choice);

}  // namespace tolva
