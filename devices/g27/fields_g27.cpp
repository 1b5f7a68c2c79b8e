/*
 * Holds the single table of the nineteen G27-family fields, with the checks for the mode and
 * active-port values that the table refers to. Each entry gives a field's text key, its
 * settings-file key where it has one, the AT command prefix, the length and number limits, the
 * value check, and the expected-value text shown when that check fails. The panel, the command
 * line and the secret masking all read this one table through G27Fields.
 */
#include "devices/g27/fields_g27.h"

#include <array>

namespace tolva::g27 {

namespace {

// Accepts exactly "0" or "1". Texts such as " 1" or "01" fail. Used by the Monitor entry.
bool IsZeroOrOne(const std::string& text) { return text == "0" || text == "1"; }

// The number fields hold five characters and take a sign (the keep-alive's
// key filter takes digits only).
const std::array<FieldRule, 19> kFields = {{
    {.key = "Apn", .fileKey = "Apn", .command = "AT$APN=", .maxLength = 128, .keys = KeyFilter::LettersDigits},
    {.key = "Server", .fileKey = "eServer", .command = "AT$SERVER2=", .maxLength = 32},
    {.key = "KeepAlive", .fileKey = "Keepalive", .command = "AT$KEEPALIVE=", .maxLength = 5,
     .keys = KeyFilter::Digits, .whole = true, .min = 0, .max = 65535},
    {.key = "Login", .fileKey = "Login", .command = "AT$LOGIN=", .maxLength = 32},
    {.key = "Password", .fileKey = "Password", .command = "AT$PASSW=", .maxLength = 32, .secret = true},
    {.key = "CTimeout", .fileKey = "Timeout", .command = "AT$CTIMEOUT=", .maxLength = 5, .whole = true,
     .min = -9999, .max = 65535, .pattern = IsNotZero, .expected = "не 0"},
    {.key = "TcpPort", .fileKey = "TCPPort", .command = "AT$TCPPORT=", .maxLength = 5, .whole = true,
     .min = -9999, .max = 65535, .pattern = IsNotZero, .expected = "не 0"},
    {.key = "WPwrUp", .fileKey = "Wpwrup", .command = "AT$WPWRUP=", .maxLength = 5, .whole = true, .min = -9999,
     .max = 65535, .pattern = IsNotZero, .expected = "не 0"},
    {.key = "InitTime", .fileKey = "Inittime", .command = "AT$INITTIME=", .maxLength = 5, .whole = true,
     .min = -9999, .max = 65535, .pattern = IsNotZero, .expected = "не 0"},
    {.key = "PwrDnTime", .fileKey = "Pwrdntime", .command = "AT$PWRDNTIME=", .maxLength = 5, .whole = true,
     .min = -9999, .max = 65535, .pattern = IsNotZero, .expected = "не 0"},
    {.key = "DevMode", .command = "AT$DEVMODE=", .pattern = IsModeValue,
     .expected = "tolvaNet, клиент, сервер, модем или 0..3"},
    {.key = "ActPort", .command = "AT$ACTPORT=", .pattern = IsActivePortValue, .expected = "1, 2, RS232 или RS485"},
    {.key = "Monitor", .command = "AT$MONITOR=", .pattern = IsZeroOrOne, .expected = "0 или 1"},
    {.key = "SimPin", .fileKey = "SIMPin", .command = "AT$SIMPIN=", .maxLength = 4, .pattern = IsPinOrOff,
     .expected = "четыре символа, не 0000; 0 выключает", .secret = true},
    {.key = "SmsPin", .fileKey = "SMSPin", .command = "AT$SMSPIN=", .maxLength = 4, .pattern = IsPinOrOff,
     .expected = "четыре символа, не 0000; 0 выключает", .secret = true},
    {.key = "Profile1", .command = "AT$PROFILE1=", .pattern = IsPresetNumber, .expected = "номер прибора учета"},
    {.key = "Profile2", .command = "AT$PROFILE2=", .pattern = IsPresetNumber, .expected = "номер прибора учета"},
    {.key = "Port1", .command = "AT$PORT1=", .pattern = IsPortText, .expected = "например 9600,8,N,1"},
    {.key = "Port2", .command = "AT$PORT2=", .pattern = IsPortText, .expected = "например 9600,8,N,1"},
}};

}  // namespace

// Apart from the keep-alive (0..65535, digits only), the numeric entries take -9999..65535 and
// reject zero through IsNotZero. The two PIN entries take up to four characters and are marked
// secret, as the password is.
FieldTable G27Fields() { return kFields; }

// The comparison is exact byte equality against the four list texts and the positions 0..3. A
// different case, or blanks around the text, makes it fail.
bool IsModeValue(const std::string& text) {
  for (const char* mode : {"tolvaNet", "клиент", "сервер", "модем", "0", "1", "2", "3"}) {
    if (text == mode) return true;
  }
  return false;
}

// Both the numeric forms and the interface names pass. Nothing here maps one form to the other.
bool IsActivePortValue(const std::string& text) {
  return text == "1" || text == "2" || text == "RS232" || text == "RS485";
}

}  // namespace tolva::g27
