#pragma once
// What the system knows of each serial port, for `tolva-cli ports`.

#include <string>
#include <vector>

namespace tolva {

struct PortInfo {
  std::string path;          // the name to open: /dev/ttyUSB0, COM3
  std::string driver;        // ftdi_sio, cdc_acm, serial8250; on Windows the kernel device (\Device\VCP0)
  std::string vendorId;      // USB adapters: "0403" (four hex digits as the system gives them)
  std::string productId;     // "6001"
  std::string manufacturer;  // "FTDI"
  std::string product;       // "FT232R USB UART"
  std::string serialNumber;  // "A50285BI"
  std::string heldBy;        // the programs that have it open: "minicom (pid 812)"; empty: none seen
};

// The serial ports of the system, in the order of SortPortNames.
std::vector<PortInfo> ListPortInfo();

#ifdef __linux__
// The ports ScanTtyClass finds under sysClassTty (normally "/sys/class/tty"),
// each with its driver and, behind a USB adapter, the USB device's ids and
// strings, and who holds its node in devDir open.
std::vector<PortInfo> DescribeTtyClass(const std::string& sysClassTty, const std::string& devDir);
#endif

}  // namespace tolva
