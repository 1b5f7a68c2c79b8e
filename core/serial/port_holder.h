#pragma once
// Who holds a device open, for the "port in use" message.

#include <string>

namespace tolva {

// The programs that have path open, as "minicom (pid 812)", comma-separated;
// empty when the system cannot tell. Best effort: only processes this user
// may inspect are seen. Linux only (it reads /proc).
std::string DescribePortHolders(const std::string& path);

}  // namespace tolva
