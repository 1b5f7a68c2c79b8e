#pragma once
// Reading the provisioning journal back, one line at a time, whatever the
// file holds: a line that is no record is said to be damaged, never trusted.

#include <optional>
#include <string_view>

#include "core/journal/journal.h"

namespace tolva {

// The record one line of the journal holds; nullopt when the line is not
// one JSON object. Fields that are missing or not text read as empty;
// changes that are not objects are skipped.
std::optional<JournalRecord> ReadJournalLine(std::string_view line);

}  // namespace tolva
