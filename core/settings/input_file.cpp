/*
 * Reads a whole file into memory, refusing it when it exceeds a byte limit, and returns either its
 * bytes or a reason text, with `missing` set when the file does not exist. On POSIX the descriptor
 * is opened non-blocking and checked with fstat before any read, so the checks apply to the object
 * actually opened. On Windows the checks come from std::filesystem status before the file is
 * opened. LimitText also formats the limit for the too-large message.
 */
#include "core/settings/input_file.h"

#ifndef _WIN32
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#else
#include <filesystem>
#include <fstream>
#endif

#include <algorithm>
#include <cerrno>
#include <system_error>

namespace tolva {

namespace {

std::string ErrnoText(int code) { return std::generic_category().message(code); }

std::string TooLarge(size_t limit) { return "файл больше " + LimitText(limit); }

}  // namespace

// Uses the largest unit that divides the limit exactly: 1048576 gives "1 МиБ", 65536 gives "64
// КиБ", 1000 gives "1000 байт".
std::string LimitText(size_t limit) {
  if (limit % (1024 * 1024) == 0) return std::to_string(limit / (1024 * 1024)) + " МиБ";
  if (limit % 1024 == 0) return std::to_string(limit / 1024) + " КиБ";
  return std::to_string(limit) + " байт";
}

#ifndef _WIN32

InputFile ReadInputFile(const std::string& path, size_t limit) {
  InputFile result;
  // Non-blocking, so that opening a pipe nobody writes to returns at once; the
  // checks below are made on what was opened, not on the name again.
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK);
  if (fd < 0) {
    // Only ENOENT counts as missing, so a caller can tell an absent file from one it may not open.
    result.missing = errno == ENOENT;
    result.reason = ErrnoText(errno);
    return result;
  }
  struct stat info {};
  if (::fstat(fd, &info) != 0) {
    result.reason = ErrnoText(errno);
  } else if (!S_ISREG(info.st_mode)) {
    result.reason = S_ISDIR(info.st_mode) ? "это папка, а не файл" : "не обычный файл";
  } else if (static_cast<unsigned long long>(info.st_size) > limit) {
    result.reason = TooLarge(limit);
  } else {
    ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);
    std::string bytes;
    bytes.resize(static_cast<size_t>(info.st_size) + 1);
    size_t got = 0;
    // One byte more than the size: a file that grew meanwhile is seen, and
    // never more than limit + 1 bytes are taken.
    const size_t want = std::min(bytes.size(), limit + 1);
    while (got < want) {
      const ssize_t n = ::read(fd, bytes.data() + got, want - got);
      if (n < 0 && errno == EINTR) continue;
      if (n < 0) {
        result.reason = ErrnoText(errno);
        break;
      }
      // End of file: a file shorter than fstat reported is returned at its real length.
      if (n == 0) break;
      got += static_cast<size_t>(n);
    }
    if (result.reason.empty()) {
      // Can only happen if the file grew after fstat: limit 10, st_size 10, want 11, and 11 bytes
      // read give got 11, which is too large.
      if (got > limit) {
        result.reason = TooLarge(limit);
      } else {
        bytes.resize(got);
        result.bytes = std::move(bytes);
      }
    }
  }
  ::close(fd);
  return result;
}

#else

InputFile ReadInputFile(const std::string& path, size_t limit) {
  namespace fs = std::filesystem;
  InputFile result;
  const fs::path file(std::u8string(path.begin(), path.end()));
  std::error_code ec;
  const fs::file_status status = fs::status(file, ec);
  // A failed status query is also reported as missing, with the system's error text as the reason.
  if (ec || !fs::exists(status)) {
    result.missing = true;
    result.reason = ec ? ec.message() : ErrnoText(ENOENT);
    return result;
  }
  if (fs::is_directory(status)) {
    result.reason = "это папка, а не файл";
    return result;
  }
  if (!fs::is_regular_file(status)) {
    result.reason = "не обычный файл";
    return result;
  }
  std::ifstream in(file, std::ios::binary);
  if (!in) {
    result.reason = ErrnoText(errno);
    return result;
  }
  // The buffer always holds limit + 1 bytes, whatever the file's size; a file of exactly limit
  // bytes passes.
  std::string bytes(limit + 1, '\0');
  in.read(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  if (in.bad()) {
    result.reason = ErrnoText(errno);
    return result;
  }
  const size_t got = static_cast<size_t>(in.gcount());
  if (got > limit) {
    result.reason = TooLarge(limit);
    return result;
  }
  bytes.resize(got);
  result.bytes = std::move(bytes);
  return result;
}

#endif

}  // namespace tolva
