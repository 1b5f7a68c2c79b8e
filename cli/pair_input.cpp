/*
 * Checks a write's input against the family's FieldTable before any port is opened, with each
 * refusal ending the command through FailInput. ParsePairs and KeepMaskedSecrets drop any secret
 * given as "****", so the device keeps its read value. CheckSettingsFile re-reads the INI section
 * the loader found. FailEdit masks the given secrets in a refusal that comes after the read.
 */
#include "cli/pair_input.h"

#include "cli/cli_context.h"
#include "cli/json_form.h"
#include "core/link/answer_text.h"
#include "core/link/command_text.h"
#include "core/settings/ini_section_file.h"

namespace tolva::cli {

namespace {

// Only secret fields keep a masked value; on any other field "****" is checked like any other
// text.
bool KeepsAsRead(const FieldRule& rule, const std::string& value) { return rule.secret && value == kMasked; }

}  // namespace

TextPairs ParsePairs(const std::string& command, FieldTable fields, const std::vector<std::string>& words) {
  TextPairs values;
  for (const std::string& word : words) {
    const size_t equals = word.find('=');
    // Not echoed: the word may be a password typed without its key.
    if (equals == std::string::npos || equals == 0) FailInput(command + ": ожидается ключ=значение");
    const std::string key = word.substr(0, equals);
    const std::string value = word.substr(equals + 1);
    const FieldRule* rule = FindField(fields, key);
    if (rule == nullptr) FailInput(command + ": неизвестный параметр " + key);
    // Words are taken in order, so a later word for a key replaces an earlier one. "Pin=1234
    // Pin=****" leaves Pin unset.
    if (KeepsAsRead(*rule, value)) {
      values.erase(key);
      continue;
    }
    if (const std::string error = FieldValueError(*rule, value); !error.empty()) FailInput(command + ": " + error);
    values[key] = value;
  }
  return values;
}

void CheckSettingsFile(FieldTable fields, const std::string& path, const std::string& section) {
  const IniSectionRead read = LoadIniSection(path, section);
  for (const auto& [key, value] : read.values) {
    const FieldRule* rule = nullptr;
    for (const FieldRule& field : fields) {
      // Keys match case-insensitively in ASCII, and the last matching field wins. Fields without a
      // fileKey never match.
      if (field.fileKey != nullptr && LowerAscii(key) == LowerAscii(field.fileKey)) rule = &field;
    }
    if (rule != nullptr) {
      if (const std::string error = FileValueError(*rule, value); !error.empty()) FailInput(path + ": " + error);
    } else if (HasControlCharacter(value)) {
      // A key the table does not know may still be a PIN's box or a secret: the value is not shown.
      FailInput(path + ": недопустимый управляющий символ в значении " + key);
    }
  }
}

void KeepMaskedSecrets(FieldTable fields, TextPairs& values) {
  for (auto it = values.begin(); it != values.end();) {
    const FieldRule* rule = FindField(fields, it->first);
    // erase returns the next iterator, so the loop advances only when nothing is erased.
    it = rule != nullptr && KeepsAsRead(*rule, it->second) ? values.erase(it) : std::next(it);
  }
}

void FailEdit(FieldTable fields, const TextPairs& values, const std::string& error) {
  std::string shown = error;
  for (const auto& [key, value] : values) {
    const FieldRule* rule = FindField(fields, key);
    // "0" switches a PIN off: no secret, and it would hide every zero of the message.
    if (rule == nullptr || !rule->secret || value.empty() || value == "0") continue;
    // Both the raw value and its VisibleControls form are masked, since a message may show either
    // one.
    for (const std::string& form : {value, VisibleControls(value)}) {
      // The search resumes past the four-character mask just inserted, so the mask is never
      // searched again.
      for (size_t at = shown.find(form); at != std::string::npos; at = shown.find(form, at + 4))
        shown.replace(at, form.size(), kMasked);
    }
  }
  FailInput(shown);
}

}  // namespace tolva::cli
