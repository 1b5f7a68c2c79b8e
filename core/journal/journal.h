#pragma once
// The provisioning journal: one JSON line for every write that a device took,
// so that a utility company knows which modem was set up when, with what.
// It lives in the user's data directory; a journal that cannot be written
// never fails the write, it only says so.

#include <map>
#include <string>
#include <vector>

namespace tolva {

struct JournalChange {
  std::string field;     // the setting's command name: "APN", "PASSW" ...
  std::string oldValue;  // as the device reported it before the write ("" when unknown)
  std::string newValue;
};

struct JournalRecord {
  std::string time;      // UTC, "2026-12-17T01:02:03Z"; filled when empty
  std::string port;
  std::string model;
  std::string serial;    // serial number or IMEI
  std::string firmware;
  std::vector<JournalChange> changes;
};

// $TOLVA_JOURNAL when set; else %APPDATA%\tolva\journal.jsonl on Windows,
// $XDG_DATA_HOME/tolva/journal.jsonl or ~/.local/share/tolva/journal.jsonl.
std::string JournalPath();
// Overrides the path for this process ("" goes back to the default).
void SetJournalPath(const std::string& path);
std::string JournalFolder();

std::string UtcTimeNow();
// The same form for seconds since 1970.
std::string UtcTimeText(long long seconds);

// The changes that "AT$NAME=value" commands make, with the values the device
// had before (by NAME) where known. Secrets are masked by the registered rules.
std::vector<JournalChange> ChangesFromCommands(const std::vector<std::string>& commands,
                                               const std::map<std::string, std::string>& before);

// A secret's value as the journal keeps it: "****" (neither the secret nor its
// length shows), "" when there was none. For records built from a family's
// own field names, where no command rule can recognise the secret.
std::string JournalSecret(const std::string& value);

// The record as one JSON line (no newline); secret values masked again here,
// so no caller can put one in the file.
std::string JournalLine(const JournalRecord& record);

// Appends the record; false with the reason (the OS's text) when it could not.
bool AppendJournal(const JournalRecord& record, std::string& error);

// For a write's status line: "" when the record was kept, otherwise the note
// to add ("журнал настройки не записан: <reason>").
std::string RecordInJournal(const JournalRecord& record);

}  // namespace tolva
