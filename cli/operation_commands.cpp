// The commands that read and write devices, for tolva-cli and for each port of a run on many ports.
#include "cli/cli_families.h"

namespace tolva::cli {

void AddOperationCommands(CLI::App& app, ConsoleShell& console) {
  AddWaitCommand(app, console);
  AddPortsCommand(app);
  // Families add their commands below this line.
  AddSwitchCommands(app, console);
  AddG27Commands(app, console);
  AddG27XCommands(app, console);
  AddG14Commands(app, console);
  AddD246Commands(app, console);
  AddT75Commands(app, console);
  AddAssv030Commands(app, console);
  AddAssv030FwCommands(app, console);
}

}  // namespace tolva::cli
