#pragma once
// The exchange log written out as it happens, one entry a line, for
// tolva-cli --trace and tolva-devsim --trace. The port never waits for the
// file: lines go into a bounded queue that a thread of its own writes out;
// when the file does not keep up (a pipe nobody reads), lines are dropped,
// counted, and the count is said in the file and on standard error at the end.

#include <cstdint>
#include <functional>
#include <string>

#include "core/serial/exchange_trace.h"

namespace tolva {

// Writes every entry the process's log takes from now on to path ("-" is
// standard error), one line each. False with the reason when the file cannot
// be opened (a pipe without a reader is refused at once, not waited for).
// The trace is finished by itself when the process exits.
bool StartTraceFile(const std::string& path, std::string& error);
// Stops taking entries, lets the queue drain for a short while, says how many
// lines were dropped (if any) and closes the file. Returns that count.
uint64_t StopTraceFile();
// A sink for another log (one port's, when several run at once) that writes
// its entries into the running trace file, each line after tag; empty when
// no trace file runs.
std::function<void(const TraceEntry&)> TraceFileSink(const std::string& tag);

}  // namespace tolva
