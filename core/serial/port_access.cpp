/*
 * Builds the message shown when opening a serial port is refused: either a group-joining hint or
 * the node's owner, group and mode.
 */
#include "core/serial/port_access.h"

#include <cstdio>

namespace tolva {

std::string NoAccessText(const std::string& path, const std::string& owner, const std::string& group,
                         unsigned mode) {
  const std::string start = "No permission to open " + path;
  if (group == "dialout") {
    return start + ": add your user to the 'dialout' group (sudo usermod -aG dialout $USER) and log in again";
  }
  char bits[8];
  // The mask keeps the permission, setuid, setgid and sticky bits, so st_mode 020660 of a
  // character device prints as "0660"; at most four digits and a terminator fit in bits.
  std::snprintf(bits, sizeof bits, "%04o", mode & 07777u);
  return start + ": it belongs to user '" + owner + "' and group '" + group + "' (mode " + bits +
         "); ask the administrator to give your user read and write access to it, for example by a udev rule "
         "that gives the port to the 'dialout' group";
}

}  // namespace tolva
