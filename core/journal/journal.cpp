/*
 * Builds provisioning-journal lines and appends them to the journal file. JournalPath finds the
 * file, first from a process-wide override guarded by a mutex, then from the environment.
 * JournalLine turns a record into one JSON object, masking every change value through MaskedValue
 * and escaping every text through JsonText. AppendJournal creates the folder and hands the
 * finished line, newline included, to the platform's AppendLine, which writes it in one call under
 * an exclusive file lock. RecordInJournal wraps AppendJournal for callers that need only a note.
 */
#include "core/journal/journal.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <mutex>

#ifndef _WIN32
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>
#else
#ifndef WIN32_LEAN_AND_MEAN
#define WIN32_LEAN_AND_MEAN
#endif
#include <windows.h>
#endif

#include "core/serial/secret_rules.h"
#include "core/serial/terminal_text.h"

namespace tolva {

namespace {

// Function-local statics are built on first use; this mutex guards every read and write of the
// override.
std::mutex& PathMutex() {
  static std::mutex mutex;
  return mutex;
}

std::string& PathOverride() {
  static std::string path;
  return path;
}

std::string Env(const char* name) {
  const char* value = std::getenv(name);
  return value ? value : "";
}

// JSON string contents: quotes, backslashes and control characters escaped,
// bytes that are not UTF-8 written as the text \xNN, so that every line is
// valid JSON whatever a device answered.
std::string JsonText(const std::string& raw) {
  const std::string text = Utf8Escaped(raw);
  std::string out = "\"";
  for (char c : text) {
    const auto code = static_cast<unsigned char>(c);
    if (c == '"' || c == '\\') {
      out += '\\';
      out += c;
    } else if (code < 32 || code == 127) {
      char escaped[8];
      std::snprintf(escaped, sizeof escaped, "\\u%04x", static_cast<unsigned>(code));
      out += escaped;
    } else {
      out += c;
    }
  }
  return out + "\"";
}

// The value as the registered rules show it when NAME sets it.
std::string MaskedValue(const std::string& field, const std::string& value) {
  // The value is placed behind "AT$FIELD=" so that the command rules can recognise it: field
  // "PASSW" and value "secret" become "AT$PASSW=secret", which is masked, and then the prefix is
  // cut off again. A masked result shorter than the prefix is returned whole.
  const std::string prefix = "AT$" + field + "=";
  const std::string masked = MaskSecretsInLine(prefix + value);
  return masked.size() >= prefix.size() ? masked.substr(prefix.size()) : masked;
}

#ifndef _WIN32

bool AppendLine(const std::string& path, const std::string& line, std::string& error) {
  // O_APPEND puts each write at the current end of the file; the umask narrows the 0666 mode
  // further.
  const int fd = ::open(path.c_str(), O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC | O_NOCTTY, 0666);
  if (fd < 0) {
    error = path + ": " + std::strerror(errno);
    return false;
  }
  int code = 0;
  // A signal that interrupts the wait only causes a retry; any other error skips the write and is
  // reported.
  while (::flock(fd, LOCK_EX) != 0) {
    if (errno != EINTR) {
      code = errno;
      break;
    }
  }
  if (code == 0) {
    ssize_t n;
    // A single write call, so one record is never split across two calls.
    do {
      n = ::write(fd, line.data(), line.size());
    } while (n < 0 && errno == EINTR);
    if (n < 0) code = errno;
    // A short write (a full disk) leaves a part; it is no record, and said so.
    else if (static_cast<size_t>(n) != line.size()) code = ENOSPC;
  }
  ::close(fd);  // releases the lock
  if (code != 0) {
    error = path + ": " + std::strerror(code);
    return false;
  }
  return true;
}

#else

bool AppendLine(const std::string& path, const std::string& line, std::string& error) {
  // FILE_APPEND_DATA alone: every write goes to the end of the file; the
  // range lock keeps two processes' records whole.
  const std::filesystem::path file(std::u8string(path.begin(), path.end()));
  // OPEN_ALWAYS creates the file when it is missing; the path's bytes are taken as UTF-8 to reach
  // the wide-character API.
  HANDLE handle = CreateFileW(file.wstring().c_str(), FILE_APPEND_DATA, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                              OPEN_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (handle == INVALID_HANDLE_VALUE) {
    error = path + ": cannot open (error " + std::to_string(GetLastError()) + ")";
    return false;
  }
  OVERLAPPED whole{};
  // Locks the largest possible range from offset 0, which covers the whole file.
  const bool locked = LockFileEx(handle, LOCKFILE_EXCLUSIVE_LOCK, 0, MAXDWORD, MAXDWORD, &whole) != 0;
  DWORD written = 0;
  const bool ok = locked && WriteFile(handle, line.data(), static_cast<DWORD>(line.size()), &written, nullptr) &&
                  written == line.size();
  // The error code is read before UnlockFileEx and CloseHandle, whose own results would replace
  // it.
  const DWORD code = GetLastError();
  if (locked) UnlockFileEx(handle, 0, MAXDWORD, MAXDWORD, &whole);
  CloseHandle(handle);
  if (!ok) {
    error = path + ": cannot write (error " + std::to_string(code) + ")";
    return false;
  }
  return true;
}

#endif

}  // namespace

std::string JournalPath() {
  {
    std::lock_guard lock(PathMutex());
    // The override wins over the environment; an empty override falls through to TOLVA_JOURNAL.
    if (!PathOverride().empty()) return PathOverride();
  }
  const std::string injected = Env("TOLVA_JOURNAL");
  if (!injected.empty()) return injected;
#ifdef _WIN32
  return Env("APPDATA") + "\\tolva\\journal.jsonl";
#else
  // When XDG_DATA_HOME is unset or empty, the HOME-based default is used.
  const std::string data = Env("XDG_DATA_HOME");
  if (!data.empty()) return data + "/tolva/journal.jsonl";
  return Env("HOME") + "/.local/share/tolva/journal.jsonl";
#endif
}

void SetJournalPath(const std::string& path) {
  std::lock_guard lock(PathMutex());
  PathOverride() = path;
}

// The directory part of JournalPath: ".../tolva" for ".../tolva/journal.jsonl".
std::string JournalFolder() { return std::filesystem::path(JournalPath()).parent_path().string(); }

std::string UtcTimeNow() { return UtcTimeText(static_cast<long long>(std::time(nullptr))); }

std::string UtcTimeText(long long seconds) {
  const std::time_t now = static_cast<std::time_t>(seconds);
  std::tm utc{};
#ifdef _WIN32
  gmtime_s(&utc, &now);
#else
  gmtime_r(&now, &utc);
#endif
  char text[32];
  // Every field has a fixed width, so 0 seconds gives "1970-01-01T00:00:00Z" and such texts sort
  // in time order.
  std::strftime(text, sizeof text, "%Y-%m-%dT%H:%M:%SZ", &utc);
  return text;
}

// Any non-empty value, whatever its length, becomes the same four stars.
std::string JournalSecret(const std::string& value) { return value.empty() ? "" : "****"; }

std::vector<JournalChange> ChangesFromCommands(const std::vector<std::string>& commands,
                                               const std::map<std::string, std::string>& before) {
  std::vector<JournalChange> changes;
  for (const auto& command : commands) {
    // Only commands of the form "AT$NAME=value" count: "AT$APN=internet" gives field "APN" and new
    // value "internet". Commands without the prefix or without the '=' are skipped.
    if (command.rfind("AT$", 0) != 0) continue;
    const size_t equals = command.find('=');
    if (equals == std::string::npos) continue;
    JournalChange change;
    change.field = command.substr(3, equals - 3);
    change.newValue = MaskedValue(change.field, command.substr(equals + 1));
    const auto old = before.find(change.field);
    // The old value stays empty when before has no entry for the field.
    if (old != before.end()) change.oldValue = MaskedValue(change.field, old->second);
    changes.push_back(std::move(change));
  }
  return changes;
}

std::string JournalLine(const JournalRecord& record) {
  // An empty time is replaced by the current UTC time at the moment the line is built.
  std::string line = "{\"time\":" + JsonText(record.time.empty() ? UtcTimeNow() : record.time) +
                     ",\"port\":" + JsonText(record.port) + ",\"model\":" + JsonText(record.model) +
                     ",\"serial\":" + JsonText(record.serial) + ",\"firmware\":" + JsonText(record.firmware) +
                     ",\"changes\":[";
  bool first = true;
  for (const auto& change : record.changes) {
    if (!first) line += ',';
    first = false;
    // Values pass through MaskedValue here even when ChangesFromCommands has already masked them.
    line += "{\"field\":" + JsonText(change.field) + ",\"old\":" +
            JsonText(MaskedValue(change.field, change.oldValue)) + ",\"new\":" +
            JsonText(MaskedValue(change.field, change.newValue)) + "}";
  }
  return line + "]}";
}

bool AppendJournal(const JournalRecord& record, std::string& error) {
  const std::string path = JournalPath();
  std::error_code code;
  const auto folder = std::filesystem::path(path).parent_path();
  // A path with no folder part, such as a bare file name, skips creating one.
  if (!folder.empty()) std::filesystem::create_directories(folder, code);
  if (code) {
    error = path + ": " + code.message();
    return false;
  }
  // Two writes finishing at once (window and tolva-cli) each append whole
  // lines: one write() of the whole record at the end of the file (O_APPEND),
  // under an advisory lock that the other process takes as well.
  const std::string line = JournalLine(record) + "\n";
  return AppendLine(path, line, error);
}

std::string RecordInJournal(const JournalRecord& record) {
  std::string error;
  // Empty on success; otherwise the fixed prefix followed by AppendJournal's error text.
  if (AppendJournal(record, error)) return "";
  return "журнал настройки не записан: " + error;
}

}  // namespace tolva
