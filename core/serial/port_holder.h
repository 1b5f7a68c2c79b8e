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
// With skipPid (this process, asking before it opens the port) that process
// is never named, nor one that holds the master of the pseudo-terminal path
// names: that is the far end of the line (a simulated device), not a program
// competing for it.
std::string DescribePortHoldersIn(const std::string& procRoot, const std::string& path, long skipPid = -1);

// Before opening: the programs other than this one that hold path open
// (the far end of a pseudo-terminal excepted); empty when none is seen.
std::string DescribeOtherPortHolders(const std::string& path);

}  // namespace tolva
