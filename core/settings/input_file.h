#pragma once
// Every file the program takes as input (a settings file, a --json or --file
// of tolva-cli, a driver to upload, the default profile) is read here: a
// regular file only (a folder, a pipe or /dev/zero never ends or is no file),
// no larger than its limit, checked before a byte is read and read no further
// than the limit, so no file can make the program grow without bound.

#include <cstddef>
#include <optional>
#include <string>

namespace tolva {

// Settings files, the default profile and a --json form: a few KiB in use.
inline constexpr size_t kSettingsFileLimit = 256 * 1024;
// A driver for the console: its modules are tens of KiB, and at 115200 bit/s
// an XMODEM transfer of this much already takes minutes.
inline constexpr size_t kDriverFileLimit = 4 * 1024 * 1024;
// A saved exchange log, or a support bundle holding one: the log's whole ring
// of 4096 entries, each chunk written out as text or hex, stays below it.
inline constexpr size_t kExchangeLogFileLimit = 32 * 1024 * 1024;

struct InputFile {
  std::optional<std::string> bytes;  // the whole file; empty optional when refused
  std::string reason;                // why it was refused, in a few words ("не обычный файл" ...)
  bool missing = false;              // the file does not exist (some readers treat that as no file)
};

// The whole file at path (UTF-8) when it is a regular file of at most limit bytes.
InputFile ReadInputFile(const std::string& path, size_t limit);

// "256 КиБ", "4 МиБ": a limit as the messages name it.
std::string LimitText(size_t limit);

}  // namespace tolva
