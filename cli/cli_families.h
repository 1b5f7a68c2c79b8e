#pragma once
// Each family's tolva-cli subcommands (one line per family).

#include <CLI/CLI.hpp>

#include "cli/cli_context.h"

namespace tolva::cli {

void AddWaitCommand(CLI::App& app, ConsoleShell& console);
// Families add their declarations below this line.
void AddSwitchCommands(CLI::App& app, ConsoleShell& console);
void AddG27Commands(CLI::App& app, ConsoleShell& console);
void AddG14Commands(CLI::App& app, ConsoleShell& console);
void AddD246Commands(CLI::App& app, ConsoleShell& console);

}  // namespace tolva::cli
