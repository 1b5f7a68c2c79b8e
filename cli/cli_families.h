#pragma once
// Each family's tolva-cli subcommands (one line per family) and the --model
// words each serves.

#include <CLI/CLI.hpp>

#include "cli/cli_context.h"
#include "core/bundle/support_bundle.h"
#include "core/serial/exchange_trace.h"

namespace tolva::cli {

inline const ModelWords kEveryModel = {"enfora", "g14", "s54", "g27", "g27x", "g27nano",
                                       "h48", "t75", "assv030", "assv030fw", "d246"};
inline const ModelWords kSwitchModels = {"s54"};
inline const ModelWords kG27Models = {"g27", "g27nano", "h48"};
inline const ModelWords kG27XModels = {"g27x"};
inline const ModelWords kG14Models = {"g14", "enfora"};
inline const ModelWords kD246Models = {"d246"};
inline const ModelWords kT75Models = {"t75"};
inline const ModelWords kAssv030Models = {"assv030"};
inline const ModelWords kAssv030FwModels = {"assv030fw"};

// wait, ports and every family's commands: the whole tree but the global
// options and the reference (a port of a run over many builds it again).
void AddOperationCommands(CLI::App& app, ConsoleShell& console);

void AddWaitCommand(CLI::App& app, ConsoleShell& console);
// The serial ports of the system.
void AddPortsCommand(CLI::App& app);
// Families add their declarations below this line.
void AddSwitchCommands(CLI::App& app, ConsoleShell& console);
void AddG27Commands(CLI::App& app, ConsoleShell& console);
void AddG27XCommands(CLI::App& app, ConsoleShell& console);
void AddG14Commands(CLI::App& app, ConsoleShell& console);
void AddD246Commands(CLI::App& app, ConsoleShell& console);
void AddT75Commands(CLI::App& app, ConsoleShell& console);
void AddAssv030Commands(CLI::App& app, ConsoleShell& console);
void AddAssv030FwCommands(CLI::App& app, ConsoleShell& console);
// The reference: the exchange-speed table, and wiring diagrams (built with the GUI only).
void AddPresetsCommand(CLI::App& app);
void AddWiringCommand(CLI::App& app);
// --trace FILE, and the provisioning journal's listing.
void AddTraceOption(CLI::App& app);
// --support-bundle FILE; FinishSupportBundle writes it at the end of the run
// (false, said on stderr, when it cannot).
void AddSupportBundleOption(CLI::App& app);
bool FinishSupportBundle();
// A run on many ports: the bundle of port (FILE with the port's name before
// its extension: b.tar → b-ttyUSB0.tar); empty when none was asked for. FILE
// itself is then not written.
std::string PortBundlePath(const std::string& port);
// The bundle of one port's run: its own log, what its device told.
bool WritePortSupportBundle(const std::string& path, const ExchangeTrace& trace, const SupportBundleInfo& info);
void AddJournalCommand(CLI::App& app);

}  // namespace tolva::cli
