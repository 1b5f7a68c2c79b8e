#pragma once
// Linux: the serial ports behind the kernel's tty class.

#include <string>
#include <vector>

namespace tolva {

// The device nodes (devDir + "/" + name) of the ttys under sysClassTty that
// have a device behind them, without 8250 ports whose UART is unknown, in
// the order of SortPortNames. Normally ScanTtyClass("/sys/class/tty", "/dev").
std::vector<std::string> ScanTtyClass(const std::string& sysClassTty, const std::string& devDir);

}  // namespace tolva
