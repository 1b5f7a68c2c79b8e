#include "core/serial/serial_port.h"

#include <cerrno>

#include "core/serial/virtual_backend.h"
#include "core/serial/virtual_port.h"

namespace tolva {

PortError CancelledError() { return {ECANCELED, "The exchange with the device was interrupted"}; }

std::unique_ptr<PortBackend> OpenPortBackend(const std::string& name, std::shared_ptr<CancelSignal> cancel,
                                             PortError& error) {
  error = {};
  if (name.empty()) {
    error = {ENOENT, "No serial port chosen"};
    return nullptr;
  }
  if (VirtualPortRegistry::IsVirtualName(name)) return OpenVirtualPort(name, std::move(cancel), error);
  return OpenSystemPort(name, std::move(cancel), error);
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
