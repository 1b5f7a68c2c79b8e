/*
 * Holds the 31 validation rules for the G27X settings and the two predicates some of those rules
 * use. Each rule ties a panel key to an optional file key and to the AT command prefix that sets
 * the value. A rule limits its value in one or more ways: a maximum length, a key filter, a
 * whole-number range, or a pattern function paired with the hint text shown when the value fails.
 * The `secret` mark flags the PIN and password values. G27XFields hands the whole table out as a
 * FieldTable, and IsModeValue and IsTimeZoneValue serve as the pattern functions for DevMode and
 * TzData.
 */
#include "devices/g27x/fields_g27x.h"

#include <array>

#include "devices/g27x/commands_g27x.h"
#include "devices/g27x/edits_g27x.h"

namespace tolva::g27x {

namespace {

// kText and kPin turn the length limits into the int type that the `maxLength` member takes.
constexpr int kText = static_cast<int>(kTextMaxLength);
constexpr int kPin = static_cast<int>(kPinMaxLength);
// This hint is shared by all three PIN rules (SmsPin, Sim1Pin, Sim2Pin), which all use IsPinOrOff.
constexpr const char* kPinForm = "четыре символа, не 0000; 0 выключает";
// This hint is shared by the login and password rules of both SIMs, which all use IsAsciiText.
constexpr const char* kAscii = "только латиница, цифры и знаки ASCII";

// The array size must equal the entry count: a 32nd entry fails to compile, and a missing one
// leaves a default-built rule at the end. The designated initializers must follow FieldRule's
// member order. A whole-number rule checks its range, so KeepAlive accepts 10 through 600.
const std::array<FieldRule, 31> kFields = {{
    {.key = "DevMode", .command = "AT$DEVMODE=", .pattern = IsModeValue, .expected = "TNET, TCPCLIENT, TCPSERVER, MODEM или 0..3"},
    {.key = "KeepAlive", .fileKey = "Keepalive", .command = "AT$KEEPALIVE=", .maxLength = kText, .keys = KeyFilter::LettersDigits, .whole = true, .min = 10, .max = 600},
    {.key = "CTimeout", .fileKey = "Ctimeout", .command = "AT$CTIMEOUT=", .maxLength = kText, .keys = KeyFilter::LettersDigits, .whole = true, .min = 1, .max = 4320},
    {.key = "TzData", .command = "AT$TZDATA=", .pattern = IsTimeZoneValue, .expected = "часовой пояс из списка, например MSK-3"},
    {.key = "TcpPort1", .fileKey = "TCPPort1", .command = "AT$TCPPORT1=", .maxLength = kText, .whole = true, .min = 1, .max = 65535},
    {.key = "TcpPort2", .fileKey = "TCPPort2", .command = "AT$TCPPORT2=", .maxLength = kText, .whole = true, .min = 1, .max = 65535},
    {.key = "SmsPin", .fileKey = "SMSPin", .command = "AT$SMSPIN=", .maxLength = kPin, .pattern = IsPinOrOff, .expected = kPinForm, .secret = true},
    {.key = "Sim1Apn", .fileKey = "Sim1Apn", .command = "AT$SIM1APN=", .maxLength = kText, .keys = KeyFilter::LettersDigits},
    {.key = "Sim1Login", .fileKey = "Sim1Login", .command = "AT$SIM1LOGIN=", .maxLength = kText, .pattern = IsAsciiText, .expected = kAscii},
    {.key = "Sim1Password", .fileKey = "Sim1Password", .command = "AT$SIM1PASSW=", .maxLength = kText, .pattern = IsAsciiText, .expected = kAscii, .secret = true},
    {.key = "Sim1Tnet", .fileKey = "Sim1Tnet", .command = "AT$SIM1TNET=", .maxLength = kText},
    {.key = "Sim1Sntp", .fileKey = "Sim1SNTP", .command = "AT$SIM1SNTP=", .maxLength = kText},
    {.key = "Sim1Tcp1", .fileKey = "Sim1TCP1", .command = "AT$SIM1TCP1=", .maxLength = kText, .pattern = IsValidTcpServer, .expected = "RS232@адрес:порт или RS485@адрес:порт"},
    {.key = "Sim1Tcp2", .fileKey = "Sim1TCP2", .command = "AT$SIM1TCP2=", .maxLength = kText, .pattern = IsValidTcpServer, .expected = "RS232@адрес:порт или RS485@адрес:порт"},
    {.key = "Sim1Tcp3", .fileKey = "Sim1TCP3", .command = "AT$SIM1TCP3=", .maxLength = kText, .pattern = IsValidTcpServer, .expected = "RS232@адрес:порт или RS485@адрес:порт"},
    {.key = "Sim1Tcp4", .fileKey = "Sim1TCP4", .command = "AT$SIM1TCP4=", .maxLength = kText, .pattern = IsValidTcpServer, .expected = "RS232@адрес:порт или RS485@адрес:порт"},
    {.key = "Sim1Pin", .fileKey = "Sim1Pin", .command = "AT$SIM1PIN=", .maxLength = kPin, .pattern = IsPinOrOff, .expected = kPinForm, .secret = true},
    {.key = "Sim2Apn", .fileKey = "Sim2Apn", .command = "AT$SIM2APN=", .maxLength = kText, .keys = KeyFilter::LettersDigits},
    {.key = "Sim2Login", .fileKey = "Sim2Login", .command = "AT$SIM2LOGIN=", .maxLength = kText, .pattern = IsAsciiText, .expected = kAscii},
    {.key = "Sim2Password", .fileKey = "Sim2Password", .command = "AT$SIM2PASSW=", .maxLength = kText, .pattern = IsAsciiText, .expected = kAscii, .secret = true},
    {.key = "Sim2Tnet", .fileKey = "Sim2Tnet", .command = "AT$SIM2TNET=", .maxLength = kText},
    {.key = "Sim2Sntp", .fileKey = "Sim2SNTP", .command = "AT$SIM2SNTP=", .maxLength = kText},
    {.key = "Sim2Tcp1", .fileKey = "Sim2TCP1", .command = "AT$SIM2TCP1=", .maxLength = kText, .pattern = IsValidTcpServer, .expected = "RS232@адрес:порт или RS485@адрес:порт"},
    {.key = "Sim2Tcp2", .fileKey = "Sim2TCP2", .command = "AT$SIM2TCP2=", .maxLength = kText, .pattern = IsValidTcpServer, .expected = "RS232@адрес:порт или RS485@адрес:порт"},
    {.key = "Sim2Tcp3", .fileKey = "Sim2TCP3", .command = "AT$SIM2TCP3=", .maxLength = kText, .pattern = IsValidTcpServer, .expected = "RS232@адрес:порт или RS485@адрес:порт"},
    {.key = "Sim2Tcp4", .fileKey = "Sim2TCP4", .command = "AT$SIM2TCP4=", .maxLength = kText, .pattern = IsValidTcpServer, .expected = "RS232@адрес:порт или RS485@адрес:порт"},
    {.key = "Sim2Pin", .fileKey = "Sim2Pin", .command = "AT$SIM2PIN=", .maxLength = kPin, .pattern = IsPinOrOff, .expected = kPinForm, .secret = true},
    {.key = "Profile1", .command = "AT$PROFILE1=", .pattern = IsPresetNumber, .expected = "номер прибора учета"},
    {.key = "Port1", .command = "AT$PORT1=", .pattern = IsPortText, .expected = "например 9600,8,N,1"},
    {.key = "Profile2", .command = "AT$PROFILE2=", .pattern = IsPresetNumber, .expected = "номер прибора учета"},
    {.key = "Port2", .command = "AT$PORT2=", .pattern = IsPortText, .expected = "например 9600,8,N,1"},
}};

}  // namespace

// Returns kFields converted to FieldTable on every call, so callers do not hold a reference into
// the static array.
FieldTable G27XFields() { return kFields; }

// A mode matches by its keyword, by its list text, or by its index as plain decimal. With i = 2,
// "2" matches but "02" does not, because std::to_string(2) is "2". kModeNames must have at least
// as many entries as kModeKeywords.
bool IsModeValue(const std::string& text) {
  for (size_t i = 0; i < kModeKeywords.size(); ++i) {
    if (text == kModeKeywords[i] || text == kModeNames[i] || text == std::to_string(i)) return true;
  }
  return false;
}

// TimeZoneRow gives a negative row for text that is not in the zone list, so only listed zones
// pass.
bool IsTimeZoneValue(const std::string& text) { return TimeZoneRow(text) >= 0; }

}  // namespace tolva::g27x
