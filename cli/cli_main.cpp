// tolva-cli: the utility's operations from a script or a terminal.
#include <CLI/CLI.hpp>
#include <iostream>

#include "cli/cli_families.h"

int main(int argc, char** argv) {
  CLI::App app{"Set-up of TOLVA communication devices from the command line"};
  app.require_subcommand(1);
  tolva::cli::ConsoleShell console;
  tolva::cli::AddWaitCommand(app, console);
  // Families add their commands below this line.
  tolva::cli::AddSwitchCommands(app, console);
  tolva::cli::AddG27Commands(app, console);
  tolva::cli::AddG14Commands(app, console);
  tolva::cli::AddD246Commands(app, console);
  try {
    app.parse(argc, argv);
  } catch (const CLI::ParseError& error) {
    return app.exit(error);
  }
  return 0;
}
