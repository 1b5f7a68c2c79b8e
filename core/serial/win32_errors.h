#pragma once
// How the Win32 back end tells a port that cannot be opened: as the POSIX
// back end does, with the Windows error code kept.

#include <string>

#include "core/serial/serial_port.h"

namespace tolva {

#ifdef _WIN32
// name as the user gave it; code from GetLastError after CreateFile.
PortError Win32OpenError(const std::string& name, unsigned long code);
#endif

}  // namespace tolva
