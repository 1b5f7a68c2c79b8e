// Finds the processes holding a device open by reading /proc/<pid>/fd.
#ifndef _WIN32

#include <dirent.h>
#include <limits.h>
#include <stdlib.h>
#include <unistd.h>

#include <cctype>
#include <cstdlib>
#include <fstream>
#include <memory>

#include "core/serial/port_holder.h"

namespace tolva {

namespace {

// DescribePortHoldersIn stops reading the process table after this many holders are named.
constexpr int kMaxNamed = 3;
// ModemManager probes every new serial port with AT commands and may hold it
// for seconds; it lets an adapter alone once udev marks it to be ignored.
constexpr const char* kModemManager = "ModemManager";
// Appended after the list of holders, so it begins with "; " to continue the same sentence.
constexpr const char* kModemManagerHint =
    "; ModemManager probes new serial ports: a udev rule setting ENV{ID_MM_DEVICE_IGNORE}=\"1\" for the "
    "adapter's USB vendor and product id makes it leave the port alone (see the README)";

// An empty name is rejected. This filters /proc down to process ids and fd/ down to descriptor
// numbers, skipping "." and "..".
bool AllDigits(const char* text) {
  if (!*text) return false;
  for (; *text; ++text) {
    if (!std::isdigit(static_cast<unsigned char>(*text))) return false;
  }
  return true;
}

bool HoldsOpen(const std::string& procRoot, const std::string& pid, const std::string& target) {
  const std::string fdDir = procRoot + "/" + pid + "/fd";
  std::unique_ptr<DIR, int (*)(DIR*)> dir(opendir(fdDir.c_str()), closedir);
  if (!dir) return false;  // not ours to inspect, or gone
  char link[PATH_MAX];
  while (const dirent* entry = readdir(dir.get())) {
    if (!AllDigits(entry->d_name)) continue;
    const std::string fdPath = fdDir + "/" + entry->d_name;
    // readlink does not add a terminator, so the target is compared using the returned length. One
    // byte is kept back from the buffer.
    const ssize_t length = readlink(fdPath.c_str(), link, sizeof(link) - 1);
    if (length <= 0) continue;
    // An exact match with the realpath-resolved target; a descriptor pointing to a different node
    // that shares a prefix does not match.
    if (target.compare(0, std::string::npos, link, static_cast<size_t>(length)) == 0) return true;
  }
  return false;
}

// "/dev/pts/7" -> 7; -1 for any other path.
long PtyIndex(const std::string& target) {
  const std::string prefix = "/dev/pts/";
  // Any other path, including "/dev/pts/ptmx", gives -1, which turns off the pseudo-terminal
  // exception in DescribePortHoldersIn.
  if (target.compare(0, prefix.size(), prefix) != 0 || !AllDigits(target.c_str() + prefix.size())) return -1;
  return std::strtol(target.c_str() + prefix.size(), nullptr, 10);
}

// Whether pid holds the master of pseudo-terminal index (its fdinfo names it).
bool HoldsPtyMaster(const std::string& procRoot, const std::string& pid, long index) {
  const std::string fdDir = procRoot + "/" + pid + "/fd";
  std::unique_ptr<DIR, int (*)(DIR*)> dir(opendir(fdDir.c_str()), closedir);
  if (!dir) return false;
  char link[PATH_MAX];
  while (const dirent* entry = readdir(dir.get())) {
    if (!AllDigits(entry->d_name)) continue;
    const ssize_t length = readlink((fdDir + "/" + entry->d_name).c_str(), link, sizeof(link) - 1);
    if (length <= 0) continue;
    const std::string name(link, static_cast<size_t>(length));
    // Only master descriptors are of interest; the fdinfo file says which pseudo-terminal index
    // each one serves.
    if (name != "/dev/ptmx" && name != "/dev/pts/ptmx") continue;
    std::ifstream info(procRoot + "/" + pid + "/fdinfo/" + entry->d_name);
    for (std::string line; std::getline(info, line);) {
      // The number is parsed right after the 10-character "tty-index:" prefix, so "tty-index:\t7"
      // gives 7.
      if (line.rfind("tty-index:", 0) == 0 && std::strtol(line.c_str() + 10, nullptr, 10) == index) return true;
    }
  }
  return false;
}

std::string ProgramName(const std::string& procRoot, const std::string& pid) {
  std::ifstream comm(procRoot + "/" + pid + "/comm");
  std::string name;
  std::getline(comm, name);
  // An unreadable or empty comm file still yields a name for the message.
  return name.empty() ? "process" : name;
}

}  // namespace

std::string DescribePortHolders(const std::string& path) { return DescribePortHoldersIn("/proc", path); }

std::string DescribeOtherPortHolders(const std::string& path) {
  return DescribePortHoldersIn("/proc", path, static_cast<long>(getpid()));
}

std::string DescribePortHoldersIn(const std::string& procRoot, const std::string& path, long skipPid) {
  char resolved[PATH_MAX];
  // Resolving symlinks first means a by-id or alias path is compared with the device node that
  // descriptor links point to. When it fails, nobody is reported.
  if (!realpath(path.c_str(), resolved)) return {};
  const std::string target = resolved;
  const long ptyIndex = PtyIndex(target);
  // With no pid to skip, skip stays empty; since AllDigits has already rejected empty names, no
  // entry matches it.
  const std::string skip = skipPid < 0 ? std::string() : std::to_string(skipPid);
  std::unique_ptr<DIR, int (*)(DIR*)> proc(opendir(procRoot.c_str()), closedir);
  if (!proc) return {};
  std::string holders;
  int named = 0;
  bool modemManager = false;
  while (const dirent* entry = readdir(proc.get())) {
    if (!AllDigits(entry->d_name) || entry->d_name == skip || !HoldsOpen(procRoot, entry->d_name, target)) continue;
    // Before opening, the far end of a pseudo-terminal is no competitor.
    if (skipPid >= 0 && ptyIndex >= 0 && HoldsPtyMaster(procRoot, entry->d_name, ptyIndex)) continue;
    const std::string name = ProgramName(procRoot, entry->d_name);
    modemManager = modemManager || name == kModemManager;
    if (!holders.empty()) holders += ", ";
    holders += name + " (pid " + entry->d_name + ")";
    // ModemManager is noticed only among the holders read before this cap is reached.
    if (++named == kMaxNamed) break;
  }
  if (modemManager) holders += kModemManagerHint;
  return holders;
}

}  // namespace tolva

#endif  // !_WIN32
