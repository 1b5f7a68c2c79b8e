/*
 * Checks values against a FieldTable's rules and builds Russian error messages that show each
 * value through ShownValue, so a secret field's value never appears in them. FieldValueError
 * applies the full checks to a value, while FileValueError applies a smaller set to a value read
 * from a file. SecretFields passes each secret rule's command name to RegisterSecret. The Is...
 * checks have the shape of a rule's pattern.
 */
#include "core/link/field_rules.h"

#include <optional>
#include <vector>

#include "core/link/answer_text.h"
#include "core/link/command_text.h"
#include "core/serial/secret_rules.h"
#include "core/settings/key_filter.h"
#include "core/settings/port_codes.h"
#include "core/settings/presets.h"

namespace tolva {

namespace {

constexpr const char* kMaskedValue = "****";

bool PassesKeys(const std::string& text, KeyFilter keys) {
  // KeyFilter::Any lets every byte through; the other filters test each byte through IsAllowedKey.
  if (keys == KeyFilter::Any) return true;
  // Bytes of 128 and above belong to characters the filter never lets in.
  for (unsigned char c : text) {
    if (!IsAllowedKey(c, keys == KeyFilter::Digits)) return false;
  }
  return true;
}

std::string Named(const FieldRule& rule, const std::string& value) {
  return std::string(rule.key) + "=" + ShownValue(rule, value);
}

std::string ControlError(const FieldRule& rule, const std::string& value) {
  return "недопустимый управляющий символ в значении " + Named(rule, value);
}

std::string NumberError(const FieldRule& rule, const std::string& value) {
  return "значение " + Named(rule, value) + ": ожидается целое число от " + std::to_string(rule.min) + " до " +
         std::to_string(rule.max);
}

std::string PatternError(const FieldRule& rule, const std::string& value) {
  std::string message = "недопустимое значение " + Named(rule, value);
  if (rule.expected != nullptr) message += std::string(" (") + rule.expected + ")";
  return message;
}

}  // namespace

// A linear search in which the first rule with the key wins; nullptr when no rule has it.
const FieldRule* FindField(FieldTable table, const std::string& key) {
  for (const FieldRule& rule : table) {
    if (key == rule.key) return &rule;
  }
  return nullptr;
}

int MaxLengthOf(FieldTable table, const std::string& key) {
  const FieldRule* rule = FindField(table, key);
  // 0 both for an unknown key and for a rule whose maxLength is 0.
  return rule != nullptr ? rule->maxLength : 0;
}

std::string FieldValueError(const FieldRule& rule, const std::string& value) {
  // The control check runs before the empty test; an empty value skips every later check.
  if (HasControlCharacter(value)) return ControlError(rule, value);
  if (value.empty()) return "";
  // The length counts UTF-8 characters: "Привет" is 12 bytes but 6 characters.
  if (rule.maxLength > 0 && CharacterCount(value) > static_cast<size_t>(rule.maxLength)) {
    return "значение " + std::string(rule.key) + " длиннее " + std::to_string(rule.maxLength) + " символов";
  }
  if (!PassesKeys(value, rule.keys)) {
    return "недопустимый символ в значении " + Named(rule, value) +
           (rule.keys == KeyFilter::Digits ? " (только цифры)" : " (латинские буквы, цифры, '-' и '.')");
  }
  if (rule.whole) {
    const std::optional<int> n = ParseWholeNumber(value);
    // A non-number and a number outside min..max get the same message, which names the range.
    if (!n || *n < rule.min || *n > rule.max) return NumberError(rule, value);
  }
  if (rule.pattern != nullptr && !rule.pattern(value)) return PatternError(rule, value);
  return "";
}

std::string FileValueError(const FieldRule& rule, const std::string& value) {
  if (HasControlCharacter(value)) return ControlError(rule, value);
  if (value.empty()) return "";
  // A value from a file may be padded with blanks, and it is not held to min..max, the length
  // limit or the key filter.
  if (rule.whole && !ParseWholeNumber(TrimBlanks(value))) return "значение " + Named(rule, value) + ": не число";
  if (rule.pattern != nullptr && !rule.pattern(value)) return PatternError(rule, value);
  return "";
}

std::string ShownValue(const FieldRule& rule, const std::string& value) {
  // A secret shows as "****", whatever its length.
  if (rule.secret) return kMaskedValue;
  return VisibleControls(value);
}

SecretFields::SecretFields(FieldTable table) {
  for (const FieldRule& rule : table) {
    if (!rule.secret) continue;
    // "AT$PASSW=" -> PASSW
    std::string name = rule.command;
    // A command that starts with AT and is longer than three characters loses its first three
    // characters, and a trailing '=' is dropped, so "AT$PASSW=" leaves "PASSW".
    if (name.rfind("AT", 0) == 0 && name.size() > 3) name.erase(0, 3);
    if (!name.empty() && name.back() == '=') name.pop_back();
    RegisterSecret({name});
  }
}

bool IsPortText(const std::string& text) {
  const std::vector<std::string> parts = SplitAt(text, ',');
  // Exactly four comma-separated parts, as in "9600,8,N,1"; blanks are not trimmed, so "9600,
  // 8,N,1" fails.
  if (parts.size() != 4) return false;
  const std::optional<int> speed = ParseWholeNumber(parts[0]);
  const std::optional<int> bits = ParseWholeNumber(parts[1]);
  const std::optional<int> stop = ParseWholeNumber(parts[3]);
  // The panels' speed lists end at 115200 (code 9).
  const int speedCode = speed ? SpeedToIndex(*speed) : -1;
  // The parity part must be a single character.
  return speedCode >= 0 && speedCode <= 9 && bits && BitsToIndex(*bits) >= 0 && stop && StopToIndex(*stop) >= 0 &&
         parts[2].size() == 1 && ParityToIndex(parts[2]) >= 0;
}

bool IsPresetNumber(const std::string& text) {
  const std::optional<int> n = ParseWholeNumber(text);
  // Valid numbers run from 1 up to, but not including, ManualPresetIndex().
  return n && *n >= 1 && *n < ManualPresetIndex();
}

// "0" turns the PIN off; otherwise the value must be exactly four characters, of any kind, and not
// "0000".
bool IsPinOrOff(const std::string& text) { return text == "0" || (CharacterCount(text) == 4 && text != "0000"); }

// A text that is not a number counts as zero.
bool IsNotZero(const std::string& text) { return ParseWholeNumber(text).value_or(0) != 0; }

size_t CharacterCount(const std::string& text) {
  size_t count = 0;
  // Bytes of the form 10xxxxxx continue a UTF-8 character and are not counted.
  for (unsigned char c : text) count += (c & 0xC0) != 0x80 ? 1 : 0;
  return count;
}

}  // namespace tolva
