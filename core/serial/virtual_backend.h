#pragma once
// The program's end of an in-process virtual cable, as a port back end.

#include <memory>
#include <string>

#include "core/serial/serial_port.h"

namespace tolva {

// Attaches to the cable registered under name; nullptr (and error) when there
// is none or its program end is already open.
std::unique_ptr<PortBackend> OpenVirtualPort(const std::string& name, std::shared_ptr<CancelSignal> cancel,
                                             PortError& error);

}  // namespace tolva
