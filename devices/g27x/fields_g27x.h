#pragma once
// The G27X settings fields: names, file keys, commands and the limits of the
// panel's fields, for the panel, the command line and the masking alike.

#include <string>

#include "core/link/field_rules.h"

namespace tolva::g27x {

FieldTable G27XFields();

// A mode as a value: TNET, TCPCLIENT, TCPSERVER, MODEM, the list's text or 0..3.
bool IsModeValue(const std::string& text);
// The POSIX text of a listed time zone.
bool IsTimeZoneValue(const std::string& text);

}  // namespace tolva::g27x
