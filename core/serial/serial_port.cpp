/*
 * Builds the text of a refused line format and the error of a cancelled exchange, sends a port
 * name to the virtual or the system back end, and joins the system's port names with commas.
 */
#include "core/serial/serial_port.h"

#include <cerrno>

#include "core/serial/virtual_backend.h"
#include "core/serial/virtual_port.h"

namespace tolva {

// Any parity letter but O or E, in either case, reads as "no parity": 9600, 7, 'e', 1 gives
// "<name> cannot carry 9600 bit/s, 7 data bits, even parity, 1 stop bit".
std::string CannotCarryText(const std::string& name, const LineFormat& format) {
  const char* parity = format.parity == 'O' || format.parity == 'o'   ? "odd parity"
                       : format.parity == 'E' || format.parity == 'e' ? "even parity"
                                                                      : "no parity";
  return name + " cannot carry " + std::to_string(format.baud) + " bit/s, " + std::to_string(format.dataBits) +
         " data bits, " + parity + ", " + std::to_string(format.stopBits) +
         (format.stopBits == 2 ? " stop bits" : " stop bit");
}

PortError CancelledError() { return {ECANCELED, "The exchange with the device was interrupted"}; }

std::unique_ptr<PortBackend> OpenPortBackend(const std::string& name, std::shared_ptr<CancelSignal> cancel,
                                             PortError& error) {
  // Cleared first, so a successful open leaves code 0.
  error = {};
  if (name.empty()) {
    error = {ENOENT, "No serial port chosen"};
    return nullptr;
  }
  // A virtual name never reaches the system back end.
  if (VirtualPortRegistry::IsVirtualName(name)) return OpenVirtualPort(name, std::move(cancel), error);
  return OpenSystemPort(name, std::move(cancel), error);
}

std::string ListSystemPortsText() {
  std::string text;
  for (const auto& name : ListSystemPorts()) {
    // A comma goes only between names, so no ports give an empty text.
    if (!text.empty()) text += ',';
    text += name;
  }
  return text;
}

}  // namespace tolva
