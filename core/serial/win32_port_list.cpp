// Windows: the serial ports the registry's device map names, with the kernel
// device behind each (\Device\Serial0 on board, \Device\VCP0 an FTDI adapter).
#ifdef _WIN32

#include <windows.h>

#include <algorithm>

#include "core/serial/port_info.h"
#include "core/serial/port_names.h"

namespace tolva {

std::vector<PortInfo> ListPortInfo() {
  std::vector<PortInfo> ports;
  HKEY key = nullptr;
  if (RegOpenKeyExA(HKEY_LOCAL_MACHINE, "HARDWARE\\DEVICEMAP\\SERIALCOMM", 0, KEY_READ, &key) != ERROR_SUCCESS)
    return ports;
  for (DWORD index = 0;; ++index) {
    char valueName[256];
    DWORD valueNameLength = sizeof(valueName);
    char data[256];
    DWORD dataLength = sizeof(data) - 1;
    DWORD type = 0;
    const LONG status = RegEnumValueA(key, index, valueName, &valueNameLength, nullptr, &type,
                                      reinterpret_cast<BYTE*>(data), &dataLength);
    if (status == ERROR_NO_MORE_ITEMS) break;
    if (status != ERROR_SUCCESS || type != REG_SZ) continue;
    data[dataLength] = '\0';
    PortInfo info;
    info.path = data;
    info.driver = std::string(valueName, valueNameLength);
    ports.push_back(std::move(info));
  }
  RegCloseKey(key);
  std::sort(ports.begin(), ports.end(), [](const PortInfo& a, const PortInfo& b) { return PortNameLess(a.path, b.path); });
  return ports;
}

}  // namespace tolva

#endif  // _WIN32
