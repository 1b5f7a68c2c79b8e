/*
 * Runs a family's read or write on many serial ports at once and shows each port's progress.
 * AddManyPortOptions adds --port, --all-ports and --each. Once parsing completes, more than one
 * port, --all-ports or --each hand the command to RunManyPorts. RunManyPorts rebuilds the command
 * line with PortArguments, has GroupRun check and run it, and reports through a Board whose output
 * methods each take its mutex. A single port just sets options.port, and the command goes on as
 * usual.
 */
#include "cli/bench_run.h"

#include <algorithm>
#include <atomic>
#include <csignal>
#include <iostream>
#include <mutex>

#ifdef _WIN32
#include <io.h>
#else
#include <unistd.h>
#endif

#include "cli/device_text.h"
#include "cli/progress_line.h"

namespace tolva::cli {

namespace {

constexpr const char* kPortOption = "--port";
constexpr const char* kAllPortsOption = "--all-ports";
constexpr const char* kEachOption = "--each";

bool TerminalOn(int fd) {
#ifdef _WIN32
  return _isatty(fd) != 0;
#else
  return isatty(fd) != 0;
#endif
}

// Serves both a port's finished line and the closing summary. Any outcome other than Done or
// Failed reads as not started.
std::string EndText(const GroupPortState& row) {
  return row.outcome == GroupOutcome::Done     ? "готово: " + row.result
         : row.outcome == GroupOutcome::Failed ? "ошибка: " + row.result
                                               : "не начато";
}

// What the ports show on standard error: on a terminal one line a port
// redrawn in place, otherwise one line for each status, after the port's name;
// JSON lines on standard output as each port ends.
class Board : public GroupObserver {
 public:
  // model: the one asked for, until a device tells its own.
  Board(const std::vector<std::string>& ports, const std::string& model, bool quiet)
      : terminal_(!quiet && TerminalOn(2)), holdJson_(terminal_ && TerminalOn(1)), quiet_(quiet) {
    for (const std::string& port : ports) {
      GroupPortState row;
      row.port = port;
      row.model = model;
      rows_.push_back(row);
    }
    std::lock_guard lock(mutex_);
    // Draws every row once without moving the cursor up, so each later Redraw(true) has exactly
    // rows_.size() lines to move back over.
    if (terminal_) Redraw(false);
  }

  void PortChanged(size_t index, const GroupPortState& state, const std::string& line) override {
    std::lock_guard lock(mutex_);
    rows_[index] = state;
    if (terminal_) {
      Redraw(true);
    } else if (!line.empty() && !quiet_) {
      std::cerr << PrintableText(state.port) << ": " << PrintableText(line) << std::endl;
    }
  }

  // An error line of a port: shown even when quiet.
  void PortError(size_t index, const GroupPortState& state, const std::string& line) override {
    std::lock_guard lock(mutex_);
    rows_[index] = state;
    if (terminal_) return;  // the port's line shows it
    // In line mode a non-quiet PortChanged has already printed this text as the status. When
    // quiet, the error is still printed here.
    if (line == state.status && !quiet_) return;  // already told as the status
    std::cerr << PrintableText(state.port) << ": " << PrintableText(line) << std::endl;
  }

  void PortFinished(size_t index, const GroupPortState& state, const std::string& json) override {
    std::lock_guard lock(mutex_);
    rows_[index] = state;
    if (holdJson_) {
      // If JSON went to the same terminal mid-run, it would land among the redrawn rows and throw
      // off the cursor-up count, so it waits for Close.
      held_.push_back(json);
    } else {
      std::cout << json << std::endl;
    }
    if (terminal_) Redraw(true);
  }

  void Stopping() override { Say("Остановка: начатые записи доводятся до конца, остальные порты прерываются"); }

  // Called after the run: a last redraw shows the final states, then the held JSON lines go out in
  // the order the ports finished.
  void Close() {
    std::lock_guard lock(mutex_);
    if (terminal_) Redraw(true);
    for (const std::string& text : held_) std::cout << text << std::endl;
    held_.clear();
  }

 private:
  void Say(const std::string& text) {
    std::lock_guard lock(mutex_);
    if (terminal_) {
      // Above the ports' lines, which are drawn again below it.
      std::cerr << "\x1b[" << rows_.size() << "A\r\x1b[K" << text << "\n";
      // The message has overwritten the first row and the cursor sits on the second. Redrawing
      // without moving up rewrites all the rows below the message, one line lower than before.
      Redraw(false);
    } else {
      std::cerr << text << std::endl;
    }
  }

  static std::string Cell(const std::string& text, size_t width) {
    std::string cell = CutToColumns(PrintableText(text), static_cast<int>(width));
    size_t shown = 0;
    // Counts every byte that is not a UTF-8 continuation byte as one column. For example, "ошибка"
    // is 12 bytes and 6 columns, so a width of 10 adds 4 spaces.
    for (unsigned char c : cell) shown += (c & 0xC0) != 0x80;
    return cell + std::string(width > shown ? width - shown : 0, ' ');
  }

  std::string Line(const GroupPortState& row, size_t portWidth) const {
    // A step such as 3/10 is shown only once the port reports a maximum above zero.
    std::string step = row.maximum > 0 ? std::to_string(row.position) + "/" + std::to_string(row.maximum) : "";
    const std::string status = row.outcome == GroupOutcome::Running ? row.status : EndText(row);
    // Cut to one column less than the terminal, so a row never wraps onto a second line that
    // Redraw's fixed cursor-up count does not allow for.
    return CutToColumns(Cell(row.port, portWidth) + " " + Cell(row.model, 8) + " " + Cell(row.serial, 16) + " " +
                            Cell(step, 7) + " " + PrintableText(status),
                        std::max(TerminalColumns() - 1, 1));
  }

  // Under mutex_.
  void Redraw(bool again) {
    size_t portWidth = 4;
    for (const GroupPortState& row : rows_) portWidth = std::max(portWidth, PrintableText(row.port).size());
    std::string text;
    // Each row starts with a carriage return and ends by clearing to the line's end, so a shorter
    // row leaves no trace of a longer earlier one.
    if (again) text += "\x1b[" + std::to_string(rows_.size()) + "A";
    for (const GroupPortState& row : rows_) text += "\r" + Line(row, portWidth) + "\x1b[K\n";
    std::cerr << text << std::flush;
  }

  std::mutex mutex_;
  const bool terminal_;
  const bool holdJson_;
  const bool quiet_;
  std::vector<GroupPortState> rows_;
  std::vector<std::string> held_;
};

// The command line of one port's run: the command's own options as parsed,
// without those of the many ports, its values after "--".
std::vector<std::string> PortArguments(const CLI::App& sub) {
  // For example, {"assv030", "write"}: the family name comes first, then the command name.
  std::vector<std::string> args = {sub.get_parent()->get_name(), sub.get_name()};
  std::vector<std::string> positional;
  for (const CLI::Option* option : sub.get_options()) {
    if (option->count() == 0) continue;
    const std::string name = option->get_name();
    // These options describe the group, not one port's run, so they are left out.
    if (name == kPortOption || name == kAllPortsOption || name == kEachOption) continue;
    if (option->get_positional()) {
      for (const std::string& value : option->results()) positional.push_back(value);
    } else if (option->get_expected_min() == 0) {
      args.push_back(name);  // a flag
    } else {
      // Each value repeats the option name, so two values a and b become --x a --x b.
      for (const std::string& value : option->results()) {
        args.push_back(name);
        args.push_back(value);
      }
    }
  }
  // Values after "--" cannot be read as options, even when one starts with a dash.
  args.emplace_back("--");
  args.insert(args.end(), positional.begin(), positional.end());
  return args;
}

std::atomic<bool> interrupted{false};

// The handler only sets the flag. GroupRun::Run receives its address and decides how to stop.
extern "C" void OnInterrupt(int) { interrupted = true; }

[[noreturn]] void RunManyPorts(CLI::App& sub, const CommonOptions& options) {
  GroupRequest request;
  request.command = PortArguments(sub);
  request.ports = options.ports;
  request.allPorts = options.allPorts;
  request.each = options.each;
  GroupRun run(std::move(request));
  const GroupRun::Checked checked = run.Check();
  for (const std::string& line : checked.lines) std::cerr << line << "\n";
  std::cerr << std::flush;
  if (!checked.ok) throw CLI::RuntimeError(kExitUsage);

  const CLI::App* root = &sub;
  while (root->get_parent() != nullptr) root = root->get_parent();
  // -q belongs to the top-level app, not to the subcommand, hence the walk up to the root.
  const bool quiet = root->get_option_no_throw("-q") != nullptr && root->get_option_no_throw("-q")->count() > 0;
  Board board(run.Ports(), options.model, quiet);

  // Cleared on each call, so an earlier interrupt does not stop this run.
  interrupted = false;
#ifndef _WIN32
  struct sigaction action {}, before {};
  action.sa_handler = OnInterrupt;
  sigemptyset(&action.sa_mask);
  sigaction(SIGINT, &action, &before);
#else
  auto before = std::signal(SIGINT, OnInterrupt);
#endif
  const GroupSummary summary = run.Run(board, &interrupted);
#ifndef _WIN32
  // Restores the handler that was in place before the run, so SIGINT after the run behaves as it
  // did before.
  sigaction(SIGINT, &before, nullptr);
#else
  std::signal(SIGINT, before);
#endif
  // Closes the board before the summary, so the final rows and held JSON come first.
  board.Close();

  // The summary: each port's end, then the rows no device took.
  std::cerr << "Итог: готово " << summary.done << ", с ошибкой " << summary.failed << ", не начато "
            << summary.notStarted << std::endl;
  for (const GroupPortState& row : summary.rows) {
    std::cerr << "  " << PrintableText(row.port) << "  " << PrintableText(row.model.empty() ? "-" : row.model) << "  "
              << PrintableText(row.serial.empty() ? "-" : row.serial) << "  " << PrintableText(EndText(row))
              << std::endl;
  }
  for (const std::string& line : summary.untaken) std::cerr << line << std::endl;
  std::cout.flush();
  // The exit code is kExitDone only when every row ended done; with 3 ports and 2 done it is
  // kExitFailed. With no rows, both counts are 0 and the code is kExitDone.
  throw CLI::RuntimeError(summary.done == static_cast<int>(summary.rows.size()) ? kExitDone : kExitFailed);
}

}  // namespace

// Only the read and write subcommands of a family that FamilyRunsOnManyPorts accepts take the
// many-port options.
bool RunsOnManyPorts(const CLI::App& sub) {
  const CLI::App* parent = sub.get_parent();
  return parent != nullptr && FamilyRunsOnManyPorts(parent->get_name()) &&
         (sub.get_name() == "read" || sub.get_name() == "write");
}

void AddManyPortOptions(CLI::App& sub, CommonOptions& options) {
  // Each --port takes one value, and repeated --port options collect every value in order.
  sub.add_option(kPortOption, options.ports,
                 "serial port name or device path (virtual:NAME for an in-process port); more than once: "
                 "the command runs on every port at once, one JSON line a port")
      ->expected(1)
      ->allow_extra_args(false)
      ->multi_option_policy(CLI::MultiOptionPolicy::TakeAll);
  sub.add_flag(kAllPortsOption, options.allPorts, "every serial port the system lists that no other program holds");
  sub.add_option(kEachOption, options.each,
                 "CSV: per-device values of a write, the first column Port or Imei (the switch: Port), "
                 "the others the write's keys")
      ->type_name("FILE");
  // Runs as soon as this subcommand's parsing completes. RunManyPorts always throws, so a group
  // never reaches the ordinary single-port callback. sub and options are captured by reference and
  // must outlive parsing.
  sub.parse_complete_callback([&sub, &options] {
    if (options.ports.size() > 1 || options.allPorts || !options.each.empty()) RunManyPorts(sub, options);
    // With neither a group nor a port, --port is reported as required.
    if (options.ports.empty()) throw CLI::RequiredError(kPortOption);
    options.port = options.ports.front();
  });
}

}  // namespace tolva::cli
