/*
 * Reads and builds the texts of the firmware-mode ASSV030 adapter. ItemsOf splits the AT$VZLREAD
 * line into a name-to-value map, ValueOf and NumberOrMinusOne pull single items out of it, and
 * ParseVzlRead turns them into list indices through the port-code helpers. VzlWriteCommand goes
 * the other way, from list indices to the write command, and Assv30FwPortChoiceValid tells whether
 * those indices stay inside the lists. The identity helpers join the serial number and firmware
 * version with one fixed separator and split them at it again.
 */
#include "devices/g14/assv30fw_text.h"

#include <map>
#include <optional>

#include "core/link/answer_text.h"
#include "core/serial/secret_rules.h"
#include "core/settings/port_codes.h"

namespace tolva {

namespace {

// The settings line reports the GPRS password as an item "password=...".
const SecretRegistration kSecrets{{"password", SecretKind::NamedItem}};

// Speed indices 0 to 9 pass Assv30FwPortChoiceValid; any higher index of the port-code list is
// refused.
constexpr int kHighestListedSpeedIndex = 9;  // the panel's speed list ends at 115200

// Any control character or blank ends an item as well as a comma, and runs of them are skipped
// together, so "a=1, b=2" yields two items with nothing empty between them.
bool IsItemSeparator(char c) { return c == ',' || static_cast<unsigned char>(c) <= ' '; }

// Items by lower-case name; the first item of a name counts.
std::map<std::string, std::string> ItemsOf(const std::string& line) {
  std::map<std::string, std::string> items;
  size_t at = 0;
  while (at < line.size()) {
    while (at < line.size() && IsItemSeparator(line[at])) ++at;
    size_t end = at;
    while (end < line.size() && !IsItemSeparator(line[end])) ++end;
    const std::string item = line.substr(at, end - at);
    const size_t equals = item.find('=');
    // An item without '=' is dropped. The split is at the first '=', so "server1=a=b" gives the
    // value "a=b"; only the name is lower-cased. emplace never overwrites, so for "Apn=x apn=y"
    // the map keeps x.
    if (equals != std::string::npos) items.emplace(LowerAscii(item.substr(0, equals)), item.substr(equals + 1));
    at = end;
  }
  return items;
}

std::string ValueOf(const std::map<std::string, std::string>& items, const std::string& name) {
  const auto found = items.find(name);
  return found == items.end() ? std::string() : found->second;
}

// A value ParseWholeNumber cannot read becomes -1 before the index lookup.
int NumberOrMinusOne(const std::string& value) { return ParseWholeNumber(value).value_or(-1); }

}  // namespace

// An empty serial is refused before front() is read.
bool IsAssv30FwSerial(const std::string& serial) { return !serial.empty() && serial.front() == '8'; }

namespace {
constexpr const char* kVersionSeparator = ", ПО: ";
}  // namespace

std::string Assv30FwIdentity(const std::string& serial, const std::string& version) {
  return serial + kVersionSeparator + version;
}

bool SplitAssv30FwIdentity(const std::string& text, std::string& serial, std::string& version) {
  const size_t at = text.find(kVersionSeparator);
  // at == 0 refuses a text with nothing before the separator; an empty version is accepted.
  if (at == std::string::npos || at == 0) return false;
  serial = text.substr(0, at);
  // The separator holds Cyrillic letters, so its length is taken in bytes from the string itself.
  // For "8104123456, ПО: 2.17" this leaves serial "8104123456" and version "2.17".
  version = text.substr(at + std::string(kVersionSeparator).size());
  return true;
}

TReadSettingsG14 ParseVzlRead(const std::string& line) {
  const auto items = ItemsOf(line);
  TReadSettingsG14 settings;
  settings.Apn = ValueOf(items, "apn");
  settings.Login = ValueOf(items, "login");
  settings.Password = ValueOf(items, "password");
  settings.Server1 = ValueOf(items, "server1");
  settings.SpeedIndex = SpeedToIndex(NumberOrMinusOne(ValueOf(items, "baudrate")));
  settings.DataBitsIndex = BitsToIndex(NumberOrMinusOne(ValueOf(items, "charsize")));
  // Parity goes to ParityToIndex as raw text, while the numeric items pass through
  // NumberOrMinusOne first.
  settings.ParityIndex = ParityToIndex(ValueOf(items, "parity"));
  settings.StopBitsIndex = StopToIndex(NumberOrMinusOne(ValueOf(items, "stop")));
  return settings;
}

bool Assv30FwPortChoiceValid(const G14PortChoice& choice) {
  // A -1 in any of the four lists, that is an item not selected, fails the check.
  return choice.SpeedIndex >= 0 && choice.SpeedIndex <= kHighestListedSpeedIndex && choice.DataBitsIndex >= 0 &&
         choice.DataBitsIndex <= 1 && choice.ParityIndex >= 0 && choice.ParityIndex <= 2 &&
         choice.StopBitsIndex >= 0 && choice.StopBitsIndex <= 1;
}

// Nothing here checks the indices; Assv30FwPortChoiceValid is the check for them. The parity text
// from IndexToParity is upper-cased.
std::string VzlWriteCommand(const G14PortChoice& choice) {
  return "AT$VZLWRITE=baudrate=" + std::to_string(IndexToSpeed(choice.SpeedIndex)) +
         ",charsize=" + std::to_string(IndexToBits(choice.DataBitsIndex)) +
         ",parity=" + UpperAscii(IndexToParity(choice.ParityIndex)) +
         ",stop=" + std::to_string(IndexToStop(choice.StopBitsIndex));
}

}  // namespace tolva
