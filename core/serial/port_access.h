#pragma once
// What to tell a person whom the system refused a serial port.

#include <string>

namespace tolva {

// The text for a port the user may not open, from the device node's owner,
// group and permission bits. Joining a group is suggested only for the
// serial-port group "dialout": any other group (root's above all) must not be
// handed out to reach one port, so the text names the owner and group instead
// and says how access is granted.
std::string NoAccessText(const std::string& path, const std::string& owner, const std::string& group,
                         unsigned mode);

}  // namespace tolva
