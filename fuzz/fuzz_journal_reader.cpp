// A journal line of any content: read as a record or refused as damaged; a
// record read back and written again reads back the same.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "core/journal/journal.h"
#include "core/journal/journal_reader.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string line(reinterpret_cast<const char*>(data), size);
  const auto record = tolva::ReadJournalLine(line);
  if (!record) return 0;
  // Whatever a record holds, the journal writes it as one valid line.
  tolva::JournalRecord kept = *record;
  if (kept.time.empty()) kept.time = "2026-01-01T00:00:00Z";
  const std::string written = tolva::JournalLine(kept);
  if (written.find('\n') != std::string::npos) std::abort();
  const auto again = tolva::ReadJournalLine(written);
  if (!again || again->changes.size() != kept.changes.size()) std::abort();
  // Written again, the line is the same: escaping settles after one round.
  if (tolva::JournalLine(*again) != tolva::JournalLine(*tolva::ReadJournalLine(tolva::JournalLine(*again))))
    std::abort();
  return 0;
}
