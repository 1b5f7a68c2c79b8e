#pragma once
// tolva-cli's options of a run on many ports (cli/group_run.h runs it): one
// JSON line a port on standard output, the ports' progress and a summary on
// standard error. Per-device values come from a CSV file (--each) keyed by
// port or by IMEI.

#include <CLI/CLI.hpp>
#include <string>
#include <vector>

#include "cli/cli_context.h"
#include "cli/group_run.h"
#include "cli/json_form.h"
#include "cli/pair_input.h"

namespace tolva::cli {

// The read and write commands that take --port more than once, --all-ports and --each.
bool RunsOnManyPorts(const CLI::App& sub);

// Adds --port (repeatable), --all-ports and --each to such a command; when it
// is given more than one port (or --all-ports, or --each), the run over the
// ports replaces the command's own callback and ends the command with its exit code.
void AddManyPortOptions(CLI::App& sub, CommonOptions& options);

// The values of --each for the device just read (read: its JSON form),
// checked against the family's fields; none when the run has no --each. A
// device that no row names ends the command (exit code 1): nothing is guessed.
TextPairs EachRowValues(ConsoleShell& console, const std::string& command, FieldTable fields, const Json& read);
// The same row as "Key=Value" texts, unchecked (the switch's write reads them itself).
std::vector<std::string> EachRowPairs(ConsoleShell& console, const Json& read);
// Whether this port's run has --each rows: a write given no values of its own takes them.
bool RunsWithEach(ConsoleShell& console);

}  // namespace tolva::cli
