#pragma once
// A support bundle: one tar file that lets support see, and replay, what a
// technician's device did. It holds the exchange log (secrets already masked
// as it was recorded), what the program and the device are, the port's line
// format, and the port's provisioning-journal records of the last day.

#include <string>

namespace tolva {

inline constexpr const char* kBundleLogName = "exchange.log";
inline constexpr const char* kBundleAboutName = "about.txt";
inline constexpr const char* kBundleJournalName = "journal.jsonl";

struct SupportBundleInfo {
  std::string model;     // as read; empty when no read told it
  std::string firmware;
  std::string serial;    // serial number or IMEI
  std::string port;      // empty: the last port the log opened
  std::string lineFormat;  // empty: that opening's format
};

// The program's version, "4.0.5".
const char* ProgramVersion();

// The bundle's bytes. logText: the log as saved (one entry a line);
// journalText: the provisioning journal's file (records of other ports and
// older than a day before nowUtc are left out; damaged lines too).
std::string SupportBundle(const std::string& logText, SupportBundleInfo info, const std::string& journalText,
                          long long nowUtc);

// The exchange log in a file given to replay: a bundle's log, or the file
// itself when it is no bundle. False with a reason for a bundle without a log.
bool ExchangeLogOf(const std::string& fileBytes, std::string& log, std::string& reason);

}  // namespace tolva
