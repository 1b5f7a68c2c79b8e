#pragma once
// A read or write run on many ports at once, for a workbench of devices: each
// port runs the command's own single-port operation on a thread of its own,
// with its own console, link and exchange log, and waits for its own device's
// banner. Per-device values come from a CSV file (--each) keyed by port or by
// IMEI. One JSON line a port on standard output, the ports' progress and a
// summary on standard error.

#include <CLI/CLI.hpp>
#include <string>
#include <vector>

#include "cli/cli_context.h"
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

// --each: a CSV file, the first line the column names. The first column is
// the key, "Port" (the port's name as given) or "Imei"; the others are the
// write's keys (the family's JSON form). Separator ";" or ","; a cell in
// double quotes may hold either. An empty cell leaves that value alone.
struct EachRow {
  int line = 0;  // in the file, from 1
  std::string key;
  std::vector<std::pair<std::string, std::string>> values;
};
struct EachTable {
  std::string path;
  std::string keyColumn;  // "Port" or "Imei"
  std::vector<EachRow> rows;
};
// The table, or the reason the file is refused (error non-empty).
EachTable ParseEachTable(const std::string& path, const std::string& text, std::string& error);

}  // namespace tolva::cli
