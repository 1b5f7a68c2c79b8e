/*
 * Turns one journal line back into a JournalRecord. The line is parsed with exceptions off, and
 * each field is read through Text, which gives "" for a missing value or one that is not text.
 */
#include "core/journal/journal_reader.h"

#include <nlohmann/json.hpp>

namespace tolva {

namespace {

std::string Text(const nlohmann::json& object, const char* key) {
  const auto it = object.find(key);
  return it != object.end() && it->is_string() ? it->get<std::string>() : std::string();
}

}  // namespace

std::optional<JournalRecord> ReadJournalLine(std::string_view line) {
  // With allow_exceptions set to false, invalid JSON yields a discarded value instead of throwing.
  const nlohmann::json object = nlohmann::json::parse(line, nullptr, false);
  if (object.is_discarded() || !object.is_object()) return std::nullopt;
  JournalRecord record;
  record.time = Text(object, "time");
  record.port = Text(object, "port");
  record.model = Text(object, "model");
  record.serial = Text(object, "serial");
  record.firmware = Text(object, "firmware");
  const auto changes = object.find("changes");
  if (changes != object.end() && changes->is_array()) {
    for (const auto& change : *changes) {
      if (!change.is_object()) continue;
      // A change without "old" or "new" reads that value as "".
      record.changes.push_back({Text(change, "field"), Text(change, "old"), Text(change, "new")});
    }
  }
  return record;
}

}  // namespace tolva
