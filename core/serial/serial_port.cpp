#include "core/serial/serial_port.h"

#include <cerrno>

#include "core/serial/virtual_backend.h"
#include "core/serial/virtual_port.h"

namespace tolva {

std::unique_ptr<PortBackend> OpenPortBackend(const std::string& name, PortError& error) {
  error = {};
  if (name.empty()) {
    error = {ENOENT, "No serial port chosen"};
    return nullptr;
  }
  if (VirtualPortRegistry::IsVirtualName(name)) return OpenVirtualPort(name, error);
  return OpenSystemPort(name, error);
}

std::string ListSystemPortsText() {
  std::string text;
  for (const auto& name : ListSystemPorts()) {
    if (!text.empty()) text += ',';
    text += name;
  }
  return text;
}

}  // namespace tolva
