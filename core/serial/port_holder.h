#pragma once
// Who holds a device open, for the "port in use" message.

#include <string>

namespace tolva {

// The programs that have path open, as "minicom (pid 812)", comma-separated;
// empty when the system cannot tell. Best effort: only processes this user
// may inspect are seen. Linux only (it reads /proc). When ModemManager is
// among them, a short hint on making it leave the adapter alone follows.
std::string DescribePortHolders(const std::string& path);

// The same, reading the process table under procRoot instead of /proc.
std::string DescribePortHoldersIn(const std::string& procRoot, const std::string& path);

}  // namespace tolva
