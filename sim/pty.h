#pragma once
// A pseudo-terminal for a simulated peer: raw on both ends, so the program
// sees exactly the bytes sent even before it configures the port itself.

#include <string>

namespace tolva::sim {

struct PtyEnds {
  int master = -1;  // non-blocking
  int slave = -1;   // kept open by the peer so the master sees no hang-up while the program has the port closed
  std::string slavePath;  // what the program opens
};

// Both descriptors close on exec. false with error when no pseudo-terminal can be had.
bool OpenRawPty(PtyEnds& ends, std::string& error);

}  // namespace tolva::sim
