// tolva-cli: the utility's operations from a script or a terminal.
#include <CLI/CLI.hpp>
#include <exception>
#include <iostream>

#ifndef _WIN32
#include <csignal>
#endif

#include "cli/cli_families.h"
#include "cli/device_text.h"

namespace {

constexpr const char* kFailed = "Ошибка: ";

int Run(int argc, char** argv) {
  CLI::App app{"Set-up of TOLVA communication devices from the command line"};
  app.require_subcommand(1);
  tolva::cli::ConsoleShell console;
  tolva::cli::AddWaitCommand(app, console);
  // Families add their commands below this line.
  tolva::cli::AddSwitchCommands(app, console);
  tolva::cli::AddG27Commands(app, console);
  tolva::cli::AddG27XCommands(app, console);
  tolva::cli::AddG14Commands(app, console);
  tolva::cli::AddD246Commands(app, console);
  tolva::cli::AddT75Commands(app, console);
  tolva::cli::AddPresetsCommand(app);
  tolva::cli::AddTraceOption(app);
  tolva::cli::AddJournalCommand(app);
#ifdef TOLVA_CLI_WIRING
  tolva::cli::AddWiringCommand(app);
#endif
  try {
    app.parse(argc, argv);
  } catch (const CLI::ParseError& error) {
    return app.exit(error);
  }
  std::cout.flush();
  if (!std::cout) {
    std::cerr << kFailed << "не удалось записать стандартный вывод" << std::endl;
    return 1;
  }
  return 0;
}

}  // namespace

// Whatever goes wrong ends with a message and an exit code, never with a signal.
int main(int argc, char** argv) {
#ifndef _WIN32
  // A closed pipe on standard output is a failed write, not the end of the process.
  std::signal(SIGPIPE, SIG_IGN);
#endif
  try {
    return Run(argc, argv);
  } catch (const std::exception& error) {
    std::cerr << kFailed << tolva::cli::PrintableText(error.what()) << std::endl;
  } catch (...) {
    std::cerr << kFailed << "неизвестное исключение" << std::endl;
  }
  return 1;
}
