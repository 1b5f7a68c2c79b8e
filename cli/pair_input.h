#pragma once
// A write's input checked against the family's fields before the port is
// opened: Key=Value pairs, the settings file's section, and the values a
// JSON file gives. Whatever is refused ends the command with exit code 2 and
// names the key; a secret's value is never shown.

#include <map>
#include <string>
#include <vector>

#include "core/link/field_rules.h"

namespace tolva::cli {

using TextPairs = std::map<std::string, std::string>;

// "Key=Value" words: known keys only, every value within its field's limits.
// A secret given as "****" keeps the value read: the pair is dropped. command
// names the subcommand in messages ("g27 write").
TextPairs ParsePairs(const std::string& command, FieldTable fields, const std::vector<std::string>& words);

// The section of a settings file the family's loader has found: no value with
// a control character, no number field holding something else.
void CheckSettingsFile(FieldTable fields, const std::string& path, const std::string& section);

// Drops the secrets given as "****" (keep as read) from values.
void KeepMaskedSecrets(FieldTable fields, TextPairs& values);

// An edit rule's refusal after the read, told without any secret of values.
[[noreturn]] void FailEdit(FieldTable fields, const TextPairs& values, const std::string& error);

}  // namespace tolva::cli
