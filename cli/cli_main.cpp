// tolva-cli: the utility's operations from a script or a terminal.
#include <CLI/CLI.hpp>
#include <exception>
#include <iostream>
#include <string>

#ifdef _WIN32
#ifndef WIN32_LEAN_AND_MEAN
#define WIN32_LEAN_AND_MEAN
#endif
#include <windows.h>
#else
#include <csignal>
#endif

#include "cli/cli_families.h"
#include "cli/device_text.h"
#include "cli/pause_percent.h"

namespace {

constexpr const char* kFailed = "Ошибка: ";

constexpr const char* kExitCodes =
    "Exit codes: 0 done; 1 the operation failed (device, port, answer); "
    "2 bad command line or bad input file (nothing sent).\n"
    "Environment: TOLVA_PAUSE_PERCENT=N (1 to 100) shortens the pauses between commands to N% of their length; "
    "for simulated devices only, a real device may miss commands sent that early.\n";

// CLI11's own message on one line; its own exit codes (105, 106, ...) become 2.
int UsageError(const CLI::ParseError& error) {
  std::string what = error.what();
  for (char& c : what) {
    if (c == '\n' || c == '\r') c = ' ';
  }
  while (!what.empty() && what.back() == ' ') what.pop_back();
  std::cerr << "tolva-cli: " << tolva::cli::PrintableText(what) << " (--help lists the options)" << std::endl;
  return tolva::cli::kExitUsage;
}

int RunCommand(int argc, char** argv);

}  // namespace

namespace {

// The support bundle is written however the command ended: a failed read is
// what support most needs to see.
int Run(int argc, char** argv) {
  const int code = RunCommand(argc, argv);
  if (!tolva::cli::FinishSupportBundle() && code == 0) return 1;
  return code;
}

int RunCommand(int argc, char** argv) {
  CLI::App app{"Set-up of TOLVA communication devices from the command line"};
  app.require_subcommand(1);
  app.footer(kExitCodes);
  // Set before the subcommands are added, so that each inherits it: global options after the command.
  app.fallthrough();
  tolva::cli::ApplyPausePercentFromEnvironment();
  tolva::cli::ConsoleShell console;
  app.add_flag_callback("-q,--quiet", [&console] { console.SetQuiet(); }, "print only errors on stderr");
  tolva::cli::AddOperationCommands(app, console);
  tolva::cli::AddPresetsCommand(app);
  tolva::cli::AddTraceOption(app);
  tolva::cli::AddSupportBundleOption(app);
  tolva::cli::AddJournalCommand(app);
#ifdef TOLVA_CLI_WIRING
  tolva::cli::AddWiringCommand(app);
#endif
  // Before any command runs.
  app.parse_complete_callback([&app, &console] {
    if (!app.got_subcommand("wait")) console.LoadTables();
  });
  try {
    app.parse(argc, argv);
  } catch (const CLI::RuntimeError& error) {
    return error.get_exit_code();  // the command has told why
  } catch (const CLI::Success& done) {
    return app.exit(done);  // --help
  } catch (const CLI::ParseError& error) {
    return UsageError(error);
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
#else
  // Status lines are UTF-8 (Russian); a Windows console shows them only in its UTF-8 code page.
  SetConsoleOutputCP(CP_UTF8);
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
