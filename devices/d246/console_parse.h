#pragma once
// Reading the console's answers: the token splitter and the parsers of the
// value lines, driver list, abonent view and system log.

#include <string>
#include <vector>

#include "devices/d246/config_d246.h"

namespace tolva::d246 {

// Cuts an answer into tokens: the lenient delimited list (SplitDelimited) with ':'.
std::vector<std::string> SplitTokens(const std::string& text);

// "MDMID: 12-345" with keyword "MDMID": stores the second token (cut to 255
// characters) in field and returns true; false (field untouched) when the line
// lacks keyword + ':'.
bool PickConsoleValue(const std::string& line, const std::string& keyword, std::string& field);

struct DriverEntry {
  std::string name;
  int size = -1;  // -1 when the console's size text is not a number
};
// The "AT$DRVLIST" answer; empty when it holds no "DRIVER:".
std::vector<DriverEntry> ParseDriverList(const std::string& answer);

// The keys of the "AT$ABLIST" answer; empty when it holds no "ABONENT:".
std::vector<std::string> ParseAbonentKeys(const std::string& answer);

// Fills the five values of entry from an "AT$ABVIEW" answer (the name converted
// from Windows-1251); false, entry untouched, when the answer holds no "ABONENT:".
bool ParseAbonentView(const std::string& answer, TAbonent& entry);

// The "AT$SYSLOG" answer as the log text (LF line ends, no "OK", trimmed).
std::string CleanSysLog(const std::string& answer);

// The name "AT$REMOVE=" takes: capitals, every ".BIN" removed.
std::string RemovalName(const std::string& listedName);

// The serial number shown for a modem identifier: of an 18-character
// identifier, characters 10-11 and 12-16 of it without '-', joined by '-';
// any other identifier as it is.
std::string SerialNumberOf(const std::string& modemId);

// Decimal integer text (optional sign) that fits 32 bits, else fallback.
int DecimalOr(const std::string& text, int fallback);

}  // namespace tolva::d246
