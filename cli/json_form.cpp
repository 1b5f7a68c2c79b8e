/*
 * Turns device values into the shared JSON form, and turns a write's JSON file back into Key=Value
 * input. The builders map an empty text or a negative number to null, and WithFormerKeys adds
 * lower camel case copies of the keys. A write first loads its file with LoadJsonInput, which ends
 * the command on any refusal. PairsFromJson then compares that file with the read, given in the
 * same form, and keeps only the writable keys that changed, each flattened to text by PairValue.
 */
#include "cli/json_form.h"

#include <cctype>
#include <iostream>

#include "cli/cli_context.h"
#include "cli/device_text.h"
#include "core/link/answer_text.h"
#include "core/link/command_text.h"
#include "core/settings/input_file.h"
#include "core/settings/json_input.h"

namespace tolva::cli {

namespace {

// The value as the write's Key=Value takes it (checked by LoadJsonInput).
std::string PairValue(const Json& value) {
  // A null becomes an empty value and a whole number its decimal text; a string goes through as it
  // is.
  if (value.is_null()) return "";
  if (value.is_string()) return value.get<std::string>();
  if (value.is_number_integer()) return std::to_string(value.get<long long>());
  // Any other value is the line format LoadJsonInput lets through: its parts in kLineFormatKeys
  // order, joined by commas, with a null part leaving its field empty.
  std::string text;
  for (const char* part : kLineFormatKeys) text += (text.empty() ? "" : ",") + PairValue(value[part]);
  return text;
}

// Only the first byte is lowered, as ASCII: "ModemId" gives "modemId", while a key that already
// starts in lower case, or with a non-ASCII byte, comes back unchanged.
std::string FormerKey(std::string key) {
  if (!key.empty()) key[0] = static_cast<char>(std::tolower(static_cast<unsigned char>(key[0])));
  return key;
}

// Keys with their first letter in lower case, at every depth.
Json FormerSpelling(const Json& value) {
  // Array items and object members are converted recursively; any scalar is returned as it is.
  if (value.is_array()) {
    Json items = Json::array();
    for (const Json& item : value) items.push_back(FormerSpelling(item));
    return items;
  }
  if (!value.is_object()) return value;
  Json object = Json::object();
  for (const auto& [key, item] : value.items()) object[FormerKey(key)] = FormerSpelling(item);
  return object;
}

}  // namespace

// The loop walks a copy because it inserts into object. ordered_json appends new keys, so every
// former spelling follows all the current keys. A key whose first letter is already lower case
// gets no second entry. Only the added copy has its nested keys converted.
Json WithFormerKeys(Json object) {
  const Json current = object;
  for (const auto& [key, value] : current.items()) {
    const std::string former = FormerKey(key);
    if (former != key) object[former] = FormerSpelling(value);
  }
  return object;
}

Json TextOrNull(const std::string& text) { return text.empty() ? Json() : Json(text); }

// "42" gives the number 42, "4a" stays the text "4a", and an empty text gives null through
// TextOrNull.
Json NumberOrNull(const std::string& text) {
  if (const std::optional<int> number = ParseWholeNumber(text)) return *number;
  return TextOrNull(text);
}

// Zero stays 0; only a negative value, meaning not read, becomes null.
Json IntOrNull(int value) { return value < 0 ? Json() : Json(value); }

// An empty secret is null even when not shown, so "****" always means a value is present.
Json Secret(const std::string& value, bool show) {
  if (value.empty()) return Json();
  return show ? Json(value) : Json(kMasked);
}

Json LineFormat(int speed, int dataBits, const std::string& parity, int stopBits) {
  // Only the first character is kept, upper-cased as ASCII: "none" gives "N". An empty parity
  // gives null.
  std::string letter = parity.substr(0, 1);
  for (char& c : letter) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return {{"Speed", IntOrNull(speed)}, {"DataBits", IntOrNull(dataBits)}, {"Parity", TextOrNull(letter)},
          {"StopBits", IntOrNull(stopBits)}};
}

Json LoadJsonInput(const std::string& path, const Json& known) {
  // The file is read up to kSettingsFileLimit; FailInput ends the command.
  const InputFile input = ReadInputFile(path, kSettingsFileLimit);
  if (!input.bytes) FailInput("--json: не удалось открыть файл " + path + ": " + input.reason);
  std::string error;
  std::optional<Json> file = JsonInputForm(*input.bytes, path, known, error);
  if (!file) FailInput(error);
  // Only top-level strings are checked, and the message names the key, never the value.
  for (const auto& [key, value] : file->items()) {
    // Not shown: the value may be a secret.
    if (value.is_string() && HasControlCharacter(value.get<std::string>()))
      FailInput("--json: недопустимый управляющий символ в значении " + key);
  }
  return std::move(*file);
}

std::map<std::string, std::string> PairsFromJson(const Json& file, const Json& read,
                                                 const std::set<std::string>& writable) {
  std::map<std::string, std::string> pairs;
  std::string ignored;
  for (const auto& [key, value] : file.items()) {
    // A key the read lacks is compared with null, so a null in the file for it asks for nothing.
    const Json asRead = read.contains(key) ? read[key] : Json();
    // "****" is skipped for any key, secret or not.
    if (value == asRead || (value.is_string() && value.get<std::string>() == kMasked)) continue;
    if (writable.count(key) == 0) {
      ignored += (ignored.empty() ? "" : ", ") + key;
      continue;
    }
    pairs[key] = PairValue(value);
  }
  // The unwritable keys that differ are told in one line after the loop, in the file's order.
  if (!ignored.empty()) Err() << "Не записываются, оставлены как в устройстве: " << ignored << std::endl;
  return pairs;
}

}  // namespace tolva::cli
