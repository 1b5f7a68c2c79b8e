/*
 * Holds the ASSV030 field table: one FieldRule per settings key, with its AT command and the
 * length the panel's field allows. Where set, a rule also carries a whole-number range or a
 * pattern check, with the text shown when that check fails. Assv030Fields hands the table out.
 * IsAbonentValue and IsAbonServerValue are the pattern checks for the two masked values, and both
 * are built on AllDigits.
 */
#include "devices/assv030/fields_assv030.h"

#include <array>
#include <optional>
#include <vector>

#include "core/link/answer_text.h"

namespace tolva::assv030 {

namespace {

// An empty text is not all digits, so a check built on it rejects an empty part, such as the
// second part of "1..2.3".
bool AllDigits(const std::string& text) {
  for (char c : text) {
    if (c < '0' || c > '9') return false;
  }
  return !text.empty();
}

// The panel's fields hold five characters: the keep-alive and time-out take a
// sign, so -9999 is the least they can show.
const std::array<FieldRule, 13> kFields = {{
    {.key = "Imei", .command = "AT$MDMID=", .maxLength = 8},
    {.key = "Apn", .command = "AT$APN=", .maxLength = 64},
    {.key = "Server", .command = "AT$SERVER1=", .maxLength = 64},
    {.key = "KeepAlive", .command = "AT$KEEPALIVE=", .maxLength = 5, .whole = true, .min = -9999, .max = 65535},
    {.key = "Login", .command = "AT$LOGIN=", .maxLength = 64},
    {.key = "Password", .command = "AT$PASSW=", .maxLength = 64, .secret = true},
    {.key = "CTimeout", .command = "AT$CTIMEOUT=", .maxLength = 5, .whole = true, .min = -9999, .max = 65535,
     .pattern = IsNotZero, .expected = "не 0"},
    {.key = "SimPin", .command = "AT$SIMPIN=", .maxLength = 4, .pattern = IsPinOrOff,
     .expected = "четыре символа, не 0000; 0 выключает", .secret = true},
    {.key = "Abonent", .command = "AT$ABONENT=", .maxLength = 16, .pattern = IsAbonentValue,
     .expected = "+7 и десять цифр"},
    {.key = "AbonServer", .command = "AT$ABONSERVER=", .maxLength = 15, .pattern = IsAbonServerValue,
     .expected = "четыре числа до 255 через точку"},
    {.key = "AbonTime", .command = "AT$ABONTIME=", .maxLength = 5, .whole = true, .min = 2, .max = 30},
    {.key = "Device", .command = "AT$PROFILE1=", .pattern = IsPresetNumber, .expected = "номер прибора учета"},
    {.key = "Port", .command = "AT$PORT1=", .pattern = IsPortText, .expected = "например 9600,8,N,1"},
}};

}  // namespace

FieldTable Assv030Fields() { return kFields; }

bool IsAbonentValue(const std::string& text) {
  if (text.empty()) return true;
  // The answer form: exactly twelve characters, "+7" at the start and ten digits after it, e.g.
  // "+79161234567".
  if (text.size() == 12) return text.rfind("+7", 0) == 0 && AllDigits(text.substr(2));
  // +7(916)123-45-67
  return text.size() == 16 && text.compare(0, 3, "+7(") == 0 && text[6] == ')' && text[10] == '-' &&
         text[13] == '-' && AllDigits(text.substr(3, 3)) && AllDigits(text.substr(7, 3)) &&
         AllDigits(text.substr(11, 2)) && AllDigits(text.substr(14, 2));
}

bool IsAbonServerValue(const std::string& text) {
  const std::vector<std::string> parts = SplitAt(text, '.');
  if (parts.size() != 4) return false;
  for (const std::string& part : parts) {
    // The length test comes first and AllDigits second, so std::stoi only ever sees one to three
    // digits; "300" then fails the 255 limit and "1234" fails the length.
    if (part.size() > 3 || !AllDigits(part) || std::stoi(part) > 255) return false;
  }
  return true;
}

}  // namespace tolva::assv030
