// The serial ports a POSIX system really has.
#ifndef _WIN32

#include <fcntl.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <system_error>

#include "core/serial/port_holder.h"
#include "core/serial/port_info.h"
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

namespace {

// The first line of a sysfs attribute file; empty when it is absent.
std::string Attribute(const fs::path& file) {
  std::ifstream in(file);
  std::string line;
  std::getline(in, line);
  while (!line.empty() && (line.back() == '\r' || line.back() == ' ')) line.pop_back();
  return line;
}

// The USB device behind a tty: the nearest directory above the tty's device
// that has an idVendor (a ttyUSB sits two levels below it, a ttyACM one).
void AddUsbDevice(const fs::path& device, const fs::path& sysRoot, PortInfo& info) {
  std::error_code ec;
  fs::path dir = device;
  for (int level = 0; level < 4 && !dir.empty() && dir != dir.root_path(); ++level, dir = dir.parent_path()) {
    if (dir == sysRoot) return;
    if (!fs::exists(dir / "idVendor", ec)) continue;
    info.vendorId = Attribute(dir / "idVendor");
    info.productId = Attribute(dir / "idProduct");
    info.manufacturer = Attribute(dir / "manufacturer");
    info.product = Attribute(dir / "product");
    info.serialNumber = Attribute(dir / "serial");
    return;
  }
}

// The driver of the hardware: newer kernels put the serial core's own port
// and controller devices (drivers "port" and "ctrl") between the tty and it.
std::string DriverName(const fs::path& device) {
  fs::path dir = device;
  for (int level = 0; level < 3 && !dir.empty(); ++level, dir = dir.parent_path()) {
    std::error_code ec;
    const std::string name = fs::read_symlink(dir / "driver", ec).filename().string();
    if (ec) return {};
    if (name != "port" && name != "ctrl") return name;
  }
  return {};
}

}  // namespace

std::vector<PortInfo> DescribeTtyClass(const std::string& sysClassTty, const std::string& devDir) {
  std::vector<PortInfo> ports;
  std::error_code ec;
  const fs::path sysRoot = fs::weakly_canonical(fs::path(sysClassTty) / ".." / "..", ec);
  for (const std::string& path : ScanTtyClass(sysClassTty, devDir)) {
    PortInfo info;
    info.path = path;
    const fs::path ttyDir = fs::path(sysClassTty) / fs::path(path).filename();
    const fs::path device = fs::canonical(ttyDir / "device", ec);
    if (!ec) {
      info.driver = DriverName(device);
      AddUsbDevice(device, sysRoot, info);
    }
    info.heldBy = DescribePortHolders(path);
    ports.push_back(std::move(info));
  }
  return ports;
}

std::vector<PortInfo> ListPortInfo() { return DescribeTtyClass("/sys/class/tty", "/dev"); }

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

#ifndef __linux__
// Elsewhere the names only, and who holds them.
std::vector<PortInfo> ListPortInfo() {
  std::vector<PortInfo> ports;
  for (const std::string& path : ListSystemPorts()) {
    PortInfo info;
    info.path = path;
    info.heldBy = DescribePortHolders(path);
    ports.push_back(std::move(info));
  }
  return ports;
}
#endif

}  // namespace tolva

#endif  // !_WIN32
