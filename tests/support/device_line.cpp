/*
 * Makes the device end of a test line: either a virtual cable registered under "virtual:" + tag,
 * or a pseudo-terminal whose name is written into portName. A failed pseudo-terminal adds a
 * non-fatal failure and returns null.
 */
#include "tests/support/device_line.h"

#include <gtest/gtest.h>

#include "core/serial/virtual_port.h"

namespace tolva::testing {

const char* TransportName(Transport transport) { return transport == Transport::Pty ? "Pty" : "Virtual"; }

std::unique_ptr<sim::DeviceLine> MakeTestLine(Transport transport, const std::string& tag, std::string& portName) {
  if (transport == Transport::Virtual) {
    portName = "virtual:" + tag;
    return sim::MakeVirtualLine(VirtualPortRegistry::Create(portName));
  }
  std::string error;
  auto line = sim::MakePtyLine(portName, error);
  if (!line) ADD_FAILURE() << error;
  return line;
}

}  // namespace tolva::testing
