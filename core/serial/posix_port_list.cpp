// The serial ports a POSIX system really has.
#ifndef _WIN32

#include <fcntl.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <system_error>

#include "core/serial/port_names.h"
#include "core/serial/serial_port.h"
#include "core/serial/tty_scan.h"

#ifdef __linux__
#include <linux/serial.h>
#endif

namespace tolva {

namespace fs = std::filesystem;

#ifdef __linux__

namespace {

// The 8250 driver creates ttyS0..ttyS31 whether or not a UART is behind them;
// those whose UART type is unknown are not real. The sysfs "type" file says so
// without opening the port; TIOCGSERIAL is the fallback on older kernels. A
// port that answers neither is kept.
bool IsAbsentUart(const fs::path& ttyDir, const std::string& devicePath) {
  std::ifstream typeFile(ttyDir / "type");
  int type = -1;
  if (typeFile >> type) return type == PORT_UNKNOWN;
  const int fd = open(devicePath.c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) return false;
  serial_struct info{};
  const bool absent = ioctl(fd, TIOCGSERIAL, &info) == 0 && info.type == PORT_UNKNOWN;
  close(fd);
  return absent;
}

bool IsEightTwoFiftyPort(const fs::path& ttyDir, const std::string& name) {
  std::error_code ec;
  const fs::path driver = fs::read_symlink(ttyDir / "device" / "driver", ec);
  return name.rfind("ttyS", 0) == 0 || (!ec && driver.filename() == "serial8250");
}

}  // namespace

std::vector<std::string> ScanTtyClass(const std::string& sysClassTty, const std::string& devDir) {
  std::vector<std::string> ports;
  std::error_code ec;
  for (const auto& entry : fs::directory_iterator(sysClassTty, ec)) {
    const fs::path ttyDir = entry.path();
    // Virtual terminals and ptys have no device behind them.
    if (!fs::exists(ttyDir / "device", ec)) continue;
    const std::string name = ttyDir.filename().string();
    const std::string devicePath = devDir + "/" + name;
    if (IsEightTwoFiftyPort(ttyDir, name) && IsAbsentUart(ttyDir, devicePath)) continue;
    if (fs::exists(devicePath, ec)) ports.push_back(devicePath);
  }
  SortPortNames(ports);
  return ports;
}

std::vector<std::string> ListSystemPorts() { return ScanTtyClass("/sys/class/tty", "/dev"); }

#elif defined(__APPLE__)

std::vector<std::string> ListSystemPorts() {
  std::vector<std::string> ports;
  std::error_code ec;
  for (const auto& entry : fs::directory_iterator("/dev", ec)) {
    if (entry.path().filename().string().rfind("cu.", 0) == 0) ports.push_back(entry.path().string());
  }
  SortPortNames(ports);
  return ports;
}

#else

std::vector<std::string> ListSystemPorts() { return {}; }

#endif

}  // namespace tolva

#endif  // !_WIN32
