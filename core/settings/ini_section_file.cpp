#include "core/settings/ini_section_file.h"

#include "core/settings/input_file.h"

#ifndef _WIN32
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <optional>
#include <random>
#include <set>
#include <sstream>
#include <system_error>

namespace tolva {

namespace {

namespace fs = std::filesystem;

constexpr const char* kCannotWrite = "Не удалось записать файл";

// Paths arrive as UTF-8 (also on Windows, where a narrow path would be taken as ANSI).
fs::path PathOf(const std::string& utf8) { return fs::path(std::u8string(utf8.begin(), utf8.end())); }

std::string Describe(const std::string& what, const std::string& path, const std::string& reason) {
  return what + " \"" + path + "\": " + reason;
}

std::string ErrnoText(int code) { return std::generic_category().message(code); }

// ---- The text of the file, line by line. Reading and writing share this one
// view of it, so what a save writes is what a load finds.

bool IsBlank(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }

std::string Trimmed(const std::string& text) {
  size_t begin = 0;
  size_t end = text.size();
  while (begin < end && IsBlank(text[begin])) ++begin;
  while (end > begin && IsBlank(text[end - 1])) --end;
  return text.substr(begin, end - begin);
}

bool SameName(const std::string& a, const std::string& b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i) {
    const auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; };
    if (lower(a[i]) != lower(b[i])) return false;
  }
  return true;
}

struct IniLine {
  std::string text;  // without its line ending
  std::string end;   // "\n", "\r\n" or "" (the last line of a file without a final line ending)
  enum class Kind { Other, Section, Key } kind = Kind::Other;
  std::string name;  // the section's or key's name, trimmed
  std::string value;  // a key's value, trimmed
};

void Classify(IniLine& line, bool first) {
  std::string text = line.text;
  if (first && text.rfind("\xEF\xBB\xBF", 0) == 0) text.erase(0, 3);  // a byte-order mark
  size_t at = 0;
  while (at < text.size() && IsBlank(text[at])) ++at;
  if (at == text.size() || text[at] == ';' || text[at] == '#') return;
  if (text[at] == '[') {
    const size_t close = text.find(']', at);
    if (close == std::string::npos) return;  // not a section: skipped
    line.kind = IniLine::Kind::Section;
    line.name = Trimmed(text.substr(at + 1, close - at - 1));
    return;
  }
  const size_t equals = text.find('=', at);
  if (equals == std::string::npos || equals == at) return;  // neither key nor section: skipped
  line.kind = IniLine::Kind::Key;
  line.name = Trimmed(text.substr(at, equals - at));
  line.value = Trimmed(text.substr(equals + 1));
}

std::vector<IniLine> SplitLines(const std::string& text) {
  // A line ends at LF, CR LF or a lone CR, as for the reader.
  std::vector<IniLine> lines;
  size_t start = 0;
  while (start < text.size()) {
    IniLine line;
    const size_t stop = text.find_first_of("\r\n", start);
    size_t next = text.size();
    if (stop != std::string::npos) {
      next = text.compare(stop, 2, "\r\n") == 0 ? stop + 2 : stop + 1;
      line.end = text.substr(stop, next - stop);
    }
    line.text = text.substr(start, (stop == std::string::npos ? text.size() : stop) - start);
    Classify(line, lines.empty());
    lines.push_back(std::move(line));
    start = next;
  }
  return lines;
}

// ---- Reading.

// The file's bytes; nullopt with error set when it cannot be read. Only a
// regular file of a settings file's size is read (a pipe would never end).
std::optional<std::string> ReadWhole(const fs::path& file, const std::string& path, std::string& error) {
  const std::u8string name = file.u8string();
  InputFile input = ReadInputFile(std::string(name.begin(), name.end()), kSettingsFileLimit);
  if (!input.bytes) error = Describe("Не удалось открыть файл", path, input.reason);
  return std::move(input.bytes);
}

// ---- Writing.

// Follows symbolic links to the file they name, so that a save writes the
// target and leaves the links as they are.
std::optional<fs::path> FollowLinks(fs::path path, std::string& reason) {
  for (int depth = 0; depth < 40; ++depth) {
    std::error_code ec;
    if (!fs::is_symlink(fs::symlink_status(path, ec))) return path;
    const fs::path target = fs::read_symlink(path, ec);
    if (ec) {
      reason = ec.message();
      return std::nullopt;
    }
    path = target.is_absolute() ? target : path.parent_path() / target;
  }
  reason = ErrnoText(ELOOP);
  return std::nullopt;
}

fs::path TempPathBeside(const fs::path& target) {
  std::random_device seed;
  return target.parent_path() / (u8"." + target.filename().u8string() + u8".tmp" +
                                 fs::path(std::to_string(seed())).u8string());
}

#ifndef _WIN32

bool WriteAll(int fd, const std::string& text) {
  size_t done = 0;
  while (done < text.size()) {
    const ssize_t n = ::write(fd, text.data() + done, text.size() - done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    done += static_cast<size_t>(n);
  }
  return ::fsync(fd) == 0;
}

// The old file's owner could not be given to a new one (another user's file
// that this user may write), or the file has hard links: the file is
// rewritten where it is, which keeps its inode, owner and mode but not the
// one-step replacement.
std::string RewriteInPlace(const fs::path& target, const std::string& text, const std::string& path) {
  const int fd = ::open(target.c_str(), O_WRONLY | O_TRUNC | O_CLOEXEC);
  if (fd < 0) return Describe(kCannotWrite, path, ErrnoText(errno));
  const bool written = WriteAll(fd, text);
  const int code = errno;
  ::close(fd);
  return written ? std::string() : Describe(kCannotWrite, path, ErrnoText(code));
}

// Writes text to target through a new file beside it that takes the old file's
// mode and owner (or, for a new file, is readable by its owner only) and then
// takes the target's place.
std::string ReplaceFile(const fs::path& target, const std::string& text, const std::string& path) {
  struct stat old {};
  const bool exists = ::stat(target.c_str(), &old) == 0;
  if (!exists && errno != ENOENT) return Describe(kCannotWrite, path, ErrnoText(errno));
  if (exists) {
    if (!S_ISREG(old.st_mode)) return Describe(kCannotWrite, path, "не обычный файл");
    // A file without write permission stays as it is, also for a user (root)
    // whom the system would let write it anyway.
    if ((old.st_mode & 0222) == 0) return Describe(kCannotWrite, path, ErrnoText(EACCES));
    if (::access(target.c_str(), W_OK) != 0) return Describe(kCannotWrite, path, ErrnoText(errno));
  }

  const fs::path temp = TempPathBeside(target);
  const int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
  if (fd < 0) return Describe(kCannotWrite, path, ErrnoText(errno));
  const auto fail = [&](int code) {
    ::close(fd);
    ::unlink(temp.c_str());
    return Describe(kCannotWrite, path, ErrnoText(code));
  };
  if (exists) {
    // A file with other names (hard links) must stay the one file they all name.
    if (old.st_nlink > 1) {
      ::close(fd);
      ::unlink(temp.c_str());
      return RewriteInPlace(target, text, path);
    }
    if ((old.st_uid != ::geteuid() || old.st_gid != ::getegid()) && ::fchown(fd, old.st_uid, old.st_gid) != 0) {
      ::close(fd);
      ::unlink(temp.c_str());
      return RewriteInPlace(target, text, path);
    }
    if (::fchmod(fd, old.st_mode & 07777) != 0) return fail(errno);
  }
  if (!WriteAll(fd, text)) return fail(errno);
  if (::close(fd) != 0) {
    const int code = errno;
    ::unlink(temp.c_str());
    return Describe(kCannotWrite, path, ErrnoText(code));
  }
  if (::rename(temp.c_str(), target.c_str()) != 0) {
    const int code = errno;
    ::unlink(temp.c_str());
    return Describe("Не удалось заменить файл", path, ErrnoText(code));
  }
  return {};
}

#else

std::string ReplaceFile(const fs::path& target, const std::string& text, const std::string& path) {
  std::error_code ec;
  if (fs::exists(target, ec)) {
    if (!fs::is_regular_file(target, ec)) return Describe(kCannotWrite, path, "не обычный файл");
    // The read-only attribute.
    if ((fs::status(target, ec).permissions() & fs::perms::owner_write) == fs::perms::none) {
      return Describe(kCannotWrite, path, ErrnoText(EACCES));
    }
  }
  const fs::path temp = TempPathBeside(target);
  {
    std::ofstream out(temp, std::ios::binary | std::ios::trunc);
    if (!out) return Describe(kCannotWrite, path, ErrnoText(errno));
    out.write(text.data(), static_cast<std::streamsize>(text.size()));
    out.flush();
    if (!out) {
      const std::string reason = ErrnoText(errno);
      out.close();
      fs::remove(temp, ec);
      return Describe(kCannotWrite, path, reason);
    }
  }
  fs::rename(temp, target, ec);
  if (ec) {
    std::error_code ignored;
    fs::remove(temp, ignored);
    return Describe("Не удалось заменить файл", path, ec.message());
  }
  return {};
}

#endif

}  // namespace

std::string IniSectionRead::Text(const std::string& key) const {
  for (const auto& [name, value] : values) {
    if (SameName(name, key)) return value;
  }
  return {};
}

bool IniSectionRead::Has(const std::string& key) const {
  for (const auto& entry : values) {
    if (SameName(entry.first, key)) return true;
  }
  return false;
}

bool BoxValueChecked(const std::string& value) { return !value.empty() && value[0] != '0'; }

IniSectionRead ReadIniSectionText(const std::string& text, const std::string& section) {
  // Every copy of the section counts; a key given twice reads as its last value.
  IniSectionRead result;
  result.status = IniLoadStatus::NoSection;
  bool inSection = false;
  for (const IniLine& line : SplitLines(text)) {
    if (line.kind == IniLine::Kind::Section) {
      inSection = SameName(line.name, section);
      if (inSection) result.status = IniLoadStatus::Loaded;
    } else if (inSection && line.kind == IniLine::Kind::Key) {
      // One entry per name in any case: a later line replaces the value.
      auto same = result.values.begin();
      while (same != result.values.end() && !SameName(same->first, line.name)) ++same;
      if (same == result.values.end()) {
        result.values[line.name] = line.value;
      } else {
        same->second = line.value;
      }
    }
  }
  if (result.status == IniLoadStatus::NoSection) result.values.clear();
  return result;
}

IniSectionRead LoadIniSection(const std::string& path, const std::string& section) {
  IniSectionRead result;
  const std::optional<std::string> text = ReadWhole(PathOf(path), path, result.error);
  if (!text) return result;
  return ReadIniSectionText(*text, section);
}

std::string WriteIniSectionText(const std::string& text, const std::string& section,
                                const std::vector<std::pair<std::string, std::string>>& entries) {
  std::vector<IniLine> lines = SplitLines(text);
  // New lines take the ending the file already uses: CR LF, LF or a lone CR.
  const size_t cr = text.find('\r');
  const std::string newline = cr == std::string::npos ? "\n" : text.compare(cr, 2, "\r\n") == 0 ? "\r\n" : "\r";
  const auto entryLine = [](const std::pair<std::string, std::string>& entry) { return entry.first + "=" + entry.second; };

  // The first copy of the section takes the entries; a key of theirs in a
  // later copy would override it for the reader, so it goes.
  std::set<size_t> written;  // entries placed
  std::vector<bool> drop(lines.size(), false);
  bool inSection = false;
  bool seenSection = false;
  bool inFirst = false;
  size_t insertAfter = 0;  // the first copy's header or last key line
  for (size_t i = 0; i < lines.size(); ++i) {
    IniLine& line = lines[i];
    if (line.kind == IniLine::Kind::Section) {
      inSection = SameName(line.name, section);
      inFirst = inSection && !seenSection;
      if (inFirst) insertAfter = i;
      seenSection = seenSection || inSection;
      continue;
    }
    if (!inSection || line.kind != IniLine::Kind::Key) continue;
    if (inFirst) insertAfter = i;
    size_t entry = 0;
    while (entry < entries.size() && !SameName(entries[entry].first, line.name)) ++entry;
    if (entry == entries.size()) continue;  // a key of someone else's: kept
    if (!inFirst || written.count(entry) != 0) {
      drop[i] = true;
      continue;
    }
    line.text = entryLine(entries[entry]);
    written.insert(entry);
  }

  std::string added;
  for (size_t entry = 0; entry < entries.size(); ++entry) {
    if (written.count(entry) == 0) added += entryLine(entries[entry]) + newline;
  }
  std::string out;
  out.reserve(text.size() + added.size() + section.size() + 8);
  for (size_t i = 0; i < lines.size(); ++i) {
    if (!drop[i]) {
      out += lines[i].text;
      out += lines[i].end;
    }
    if (seenSection && i == insertAfter && !added.empty()) {
      if (!out.empty() && out.back() != '\n' && out.back() != '\r') out += newline;
      out += added;
    }
  }
  if (!seenSection) {
    if (!out.empty() && out.back() != '\n' && out.back() != '\r') out += newline;
    if (!out.empty()) out += newline;  // a blank line between sections
    out += "[" + section + "]" + newline + added;
  }
  return out;
}

std::string SaveIniSection(const std::string& path, const std::string& section,
                           const std::vector<std::pair<std::string, std::string>>& entries) {
  // A line break in a value would start a new key or section in the file.
  for (const auto& [key, value] : entries) {
    if ((key + value).find_first_of("\r\n") != std::string::npos) {
      return Describe(kCannotWrite, path, "значение \"" + key + "\" содержит перевод строки");
    }
  }
  std::string reason;
  const std::optional<fs::path> target = FollowLinks(PathOf(path), reason);
  if (!target) return Describe(kCannotWrite, path, reason);

  std::string text;
  std::error_code ec;
  if (fs::exists(*target, ec)) {
    std::string error;
    const std::optional<std::string> old = ReadWhole(*target, path, error);
    if (!old) return error;
    text = *old;
  }
  return ReplaceFile(*target, WriteIniSectionText(text, section, entries), path);
}

}  // namespace tolva
