#pragma once
// A family's settings fields described once: the name a field goes by in the
// JSON form, in Key=Value pairs and in the journal; its key in the settings
// file; the command that writes it; and what a value must be to be sent at
// all (length, key filter, range, pattern), judged without the device. The
// panels set up their edits from the same rules; whether a value may be
// emptied or is a change at all is judged against the read, by each family's
// edit rules.

#include <span>
#include <string>

namespace tolva {

// What the panel's key filter lets into a field (IsAllowedKey).
enum class KeyFilter { Any, LettersDigits, Digits };

struct FieldRule {
  const char* key = "";          // JSON, pairs, journal
  const char* fileKey = nullptr;  // the settings file's key; nullptr: not in the file
  const char* command = "";      // the command that writes the field ("AT$APN=")
  int maxLength = 0;             // characters the panel's field takes; 0: no limit
  KeyFilter keys = KeyFilter::Any;
  bool whole = false;            // a whole number from min to max
  long long min = 0;
  long long max = 0;
  bool (*pattern)(const std::string&) = nullptr;  // what else a value must be
  const char* expected = nullptr;  // the pattern's form, for the message
  bool secret = false;           // masked in output; "****" keeps the value read
};

using FieldTable = std::span<const FieldRule>;

// The rule of key, nullptr when the table has none.
const FieldRule* FindField(FieldTable table, const std::string& key);

// The characters key's field takes (0: no limit, or no such key); the panels
// set their edits' lengths from it.
int MaxLengthOf(FieldTable table, const std::string& key);

// Why value cannot be sent in the field, judged without the device (control
// characters, length, key filter, range, pattern); "" when it can. An empty
// value is left to the edit rules (some fields may be emptied, some not).
// The message names the key, and shows the value only when it is no secret.
std::string FieldValueError(const FieldRule& rule, const std::string& value);

// The same for a settings file's value, which the panel's field clamps to its
// length and its range: only control characters, a number that is none, and
// the pattern refuse it.
std::string FileValueError(const FieldRule& rule, const std::string& value);

// Registers the secret fields' commands with the masking rule of every status
// line, trace and journal (core/serial/secret_rules.h): a family keeps one
// SecretFields at namespace scope beside its commands.
struct SecretFields {
  explicit SecretFields(FieldTable table);
};

// A value as a message may show it: "****" for a secret, controls written out.
std::string ShownValue(const FieldRule& rule, const std::string& value);

// Patterns several families share.
// "9600,8,N,1": a speed of the panel's list (300 .. 115200), 7 or 8 data bits,
// N, O or E (any case), 1 or 2 stop bits.
bool IsPortText(const std::string& text);
// A preset's number as the meter list shows it (1 .. the last preset).
bool IsPresetNumber(const std::string& text);
// A PIN of four characters other than "0000", or "0" for "off".
bool IsPinOrOff(const std::string& text);

// A whole number other than 0.
bool IsNotZero(const std::string& text);

// Characters (UTF-8 code points) in text.
size_t CharacterCount(const std::string& text);

}  // namespace tolva
