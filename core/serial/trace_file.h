#pragma once
// The exchange log written out as it happens, one entry a line, for
// tolva-cli --trace and tolva-devsim --trace.

#include <string>

namespace tolva {

// Writes every entry the process's log takes from now on to path ("-" is
// standard error), one line each, flushed at once. False with the reason when
// the file cannot be opened.
bool StartTraceFile(const std::string& path, std::string& error);
// Stops writing and closes the file.
void StopTraceFile();

}  // namespace tolva
