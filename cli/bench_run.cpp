#include "cli/bench_run.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <csignal>
#include <fstream>
#include <iostream>
#include <memory>
#include <mutex>
#include <optional>
#include <set>
#include <sstream>
#include <streambuf>
#include <thread>

#ifdef _WIN32
#include <io.h>
#else
#include <unistd.h>
#endif

#include "cli/cli_families.h"
#include "cli/device_text.h"
#include "cli/progress_line.h"
#include "core/serial/exchange_trace.h"
#include "core/serial/port_info.h"
#include "core/serial/trace_file.h"

namespace tolva::cli {

namespace {

const std::set<std::string> kManyPortCommands = {"g27 read",     "g27 write",     "g27x read", "g27x write",
                                                 "t75 read",     "t75 write",     "s54 read",  "s54 write",
                                                 "assv030 read", "assv030 write"};

constexpr const char* kPortOption = "--port";
constexpr const char* kAllPortsOption = "--all-ports";
constexpr const char* kEachOption = "--each";

std::string CommandPath(const CLI::App& sub) {
  const CLI::App* parent = sub.get_parent();
  return (parent != nullptr ? parent->get_name() + " " : std::string()) + sub.get_name();
}

bool IsWrite(const CLI::App& sub) { return sub.get_name() == "write"; }

bool TerminalOn(int fd) {
#ifdef _WIN32
  return _isatty(fd) != 0;
#else
  return isatty(fd) != 0;
#endif
}

// ---- --each ----

std::string TrimCell(std::string text) {
  while (!text.empty() && (text.back() == ' ' || text.back() == '\t' || text.back() == '\r')) text.pop_back();
  size_t start = 0;
  while (start < text.size() && (text[start] == ' ' || text[start] == '\t')) ++start;
  return text.substr(start);
}

// One line's cells; false when a quoted cell does not end.
bool SplitCsvLine(const std::string& line, char separator, std::vector<std::string>& cells) {
  cells.clear();
  std::string cell;
  bool quoted = false;
  for (size_t i = 0; i < line.size(); ++i) {
    const char c = line[i];
    if (quoted) {
      if (c == '"' && i + 1 < line.size() && line[i + 1] == '"') {
        cell += '"';
        ++i;
      } else if (c == '"') {
        quoted = false;
      } else {
        cell += c;
      }
    } else if (c == '"' && TrimCell(cell).empty()) {
      cell.clear();
      quoted = true;
    } else if (c == separator) {
      cells.push_back(TrimCell(cell));
      cell.clear();
    } else {
      cell += c;
    }
  }
  cells.push_back(TrimCell(cell));
  return !quoted;
}

// ---- one port's output ----

// A stream buffer that hands over each complete line.
class LineBuffer : public std::streambuf {
 public:
  explicit LineBuffer(std::function<void(const std::string&)> line) : line_(std::move(line)) {}
  ~LineBuffer() override { Flush(); }
  void Flush() {
    if (!pending_.empty()) line_(std::exchange(pending_, {}));
  }

 protected:
  int_type overflow(int_type c) override {
    if (c == traits_type::eof()) return traits_type::not_eof(c);
    Put(static_cast<char>(c));
    return c;
  }
  std::streamsize xsputn(const char* s, std::streamsize n) override {
    for (std::streamsize i = 0; i < n; ++i) Put(s[i]);
    return n;
  }

 private:
  void Put(char c) {
    if (c == '\n') {
      line_(std::exchange(pending_, {}));
    } else {
      pending_ += c;
    }
  }
  std::function<void(const std::string&)> line_;
  std::string pending_;
};

enum class Outcome { Running, Done, Failed, NotStarted };

struct PortState {
  std::string port;
  std::string model;
  std::string serial;
  std::string status;
  int maximum = 0;
  int position = 0;
  Outcome outcome = Outcome::Running;
  std::string result;  // "written", "unchanged", "read"; the reason of a failure
};

// What the ports show on standard error: on a terminal one line a port
// redrawn in place, otherwise one line for each status, after the port's name;
// JSON lines on standard output as each port ends.
class Board {
 public:
  // model: the one asked for, until a device tells its own.
  Board(const std::vector<std::string>& ports, const std::string& model, bool quiet)
      : terminal_(!quiet && TerminalOn(2)), holdJson_(terminal_ && TerminalOn(1)), quiet_(quiet) {
    for (const std::string& port : ports) rows_.push_back(PortState{port, model, {}, {}, 0, 0, Outcome::Running, {}});
    std::lock_guard lock(mutex_);
    if (terminal_) Redraw(false);
  }

  void Update(size_t index, const std::function<void(PortState&)>& change, const std::string& line = {}) {
    std::lock_guard lock(mutex_);
    change(rows_[index]);
    if (terminal_) {
      Redraw(true);
    } else if (!line.empty() && !quiet_) {
      std::cerr << PrintableText(rows_[index].port) << ": " << PrintableText(line) << std::endl;
    }
  }

  // An error line of a port: shown even when quiet.
  void Error(size_t index, const std::string& line) {
    std::lock_guard lock(mutex_);
    if (terminal_) return;  // the port's line shows it
    if (line == rows_[index].status && !quiet_) return;  // already told as the status
    std::cerr << PrintableText(rows_[index].port) << ": " << PrintableText(line) << std::endl;
  }

  void Json(const cli::Json& line) {
    std::lock_guard lock(mutex_);
    const std::string text = line.dump();
    if (holdJson_) {
      held_.push_back(text);
    } else {
      std::cout << text << std::endl;
    }
  }

  void Close() {
    std::lock_guard lock(mutex_);
    if (terminal_) Redraw(true);
    for (const std::string& text : held_) std::cout << text << std::endl;
    held_.clear();
  }

  std::vector<PortState> Rows() const {
    std::lock_guard lock(mutex_);
    return rows_;
  }

  void Say(const std::string& text) {
    std::lock_guard lock(mutex_);
    if (terminal_) {
      // Above the ports' lines, which are drawn again below it.
      std::cerr << "\x1b[" << rows_.size() << "A\r\x1b[K" << text << "\n";
      Redraw(false);
    } else {
      std::cerr << text << std::endl;
    }
  }

 private:
  static std::string Cell(const std::string& text, size_t width) {
    std::string cell = CutToColumns(PrintableText(text), static_cast<int>(width));
    size_t shown = 0;
    for (unsigned char c : cell) shown += (c & 0xC0) != 0x80;
    return cell + std::string(width > shown ? width - shown : 0, ' ');
  }

  std::string Line(const PortState& row, size_t portWidth) const {
    std::string step = row.maximum > 0 ? std::to_string(row.position) + "/" + std::to_string(row.maximum) : "";
    std::string status = row.status;
    if (row.outcome == Outcome::Done) status = "готово: " + row.result;
    if (row.outcome == Outcome::Failed) status = "ошибка: " + row.result;
    if (row.outcome == Outcome::NotStarted) status = "не начато";
    return CutToColumns(Cell(row.port, portWidth) + " " + Cell(row.model, 8) + " " + Cell(row.serial, 16) + " " +
                            Cell(step, 7) + " " + PrintableText(status),
                        std::max(TerminalColumns() - 1, 1));
  }

  // Under mutex_.
  void Redraw(bool again) {
    size_t portWidth = 4;
    for (const PortState& row : rows_) portWidth = std::max(portWidth, PrintableText(row.port).size());
    std::string text;
    if (again) text += "\x1b[" + std::to_string(rows_.size()) + "A";
    for (const PortState& row : rows_) text += "\r" + Line(row, portWidth) + "\x1b[K\n";
    std::cerr << text << std::flush;
  }

  mutable std::mutex mutex_;
  const bool terminal_;
  const bool holdJson_;
  const bool quiet_;
  std::vector<PortState> rows_;
  std::vector<std::string> held_;
};

// The rows of --each, shared by the ports: which were taken.
class EachRows {
 public:
  explicit EachRows(EachTable table) : table_(std::move(table)), taken_(table_.rows.size(), false) {}
  const EachTable& Table() const { return table_; }

  // The row for the key, marked taken; nullptr when none.
  const EachRow* Take(const std::string& key) {
    std::lock_guard lock(mutex_);
    for (size_t i = 0; i < table_.rows.size(); ++i) {
      if (table_.rows[i].key != key) continue;
      taken_[i] = true;
      return &table_.rows[i];
    }
    return nullptr;
  }
  std::vector<const EachRow*> NotTaken() const {
    std::lock_guard lock(mutex_);
    std::vector<const EachRow*> out;
    for (size_t i = 0; i < table_.rows.size(); ++i) {
      if (!taken_[i]) out.push_back(&table_.rows[i]);
    }
    return out;
  }

 private:
  const EachTable table_;
  mutable std::mutex mutex_;
  std::vector<bool> taken_;
};

// One port of the run.
class PortSlot : public PortRun {
 public:
  PortSlot(Board* board, size_t index, std::string port, EachRows* each, bool checkOnly)
      : board_(board), index_(index), port_(std::move(port)), each_(each), checkOnly_(checkOnly) {}

  void Status(const std::string& text) override {
    if (board_ != nullptr) board_->Update(index_, [&](PortState& row) { row.status = text; }, text);
  }
  void Progress(int maximum, int position) override {
    if (board_ != nullptr)
      board_->Update(index_, [&](PortState& row) {
        row.maximum = maximum;
        row.position = std::min(position, maximum);
      });
  }
  void Step() override {
    if (board_ != nullptr)
      board_->Update(index_, [](PortState& row) { row.position = std::min(row.position + 1, row.maximum); });
  }
  bool CheckOnly() const override { return checkOnly_; }
  // A write that has begun is never cut short.
  bool Stopping() const override { return stopping_ && !writing_; }

  const std::string& Port() const { return port_; }
  EachRows* Each() const { return each_; }

  // The device is read; a write goes on from here to its end.
  void Identify(const Json& read) {
    writing_ = true;
    Identity(read);
  }
  void Identity(const Json& read) {
    const auto text = [&](const char* key) {
      const auto found = read.find(key);
      return found != read.end() && found->is_string() ? found->get<std::string>() : std::string();
    };
    if (board_ != nullptr)
      board_->Update(index_, [&](PortState& row) {
        if (!text("Model").empty()) row.model = text("Model");
        if (!text("Imei").empty()) row.serial = text("Imei");
      });
  }

  // Ctrl+C: the operation in progress ends, unless it is a write.
  void Stop() {
    stopping_ = true;
    if (writing_) return;
    std::lock_guard lock(liveMutex_);
    if (live_ != nullptr) live_->Loop().Post([console = live_] { console->GetShell().TerminateWorkers(); });
  }
  bool StopAsked() const { return stopping_; }
  bool Writing() const { return writing_; }

  // The console of the running operation (nullptr once it has gone).
  void SetLive(ConsoleShell* console) {
    std::lock_guard lock(liveMutex_);
    live_ = console;
  }

 private:
  Board* board_;
  const size_t index_;
  const std::string port_;
  EachRows* each_;
  const bool checkOnly_;
  std::atomic<bool> stopping_{false};
  std::atomic<bool> writing_{false};
  std::mutex liveMutex_;
  ConsoleShell* live_ = nullptr;
};

// The command line of one port's run: the command's own options as parsed,
// without those of the many ports, its values after "--".
std::vector<std::string> PortArguments(const CLI::App& sub) {
  std::vector<std::string> args = {sub.get_parent()->get_name(), sub.get_name()};
  std::vector<std::string> positional;
  for (const CLI::Option* option : sub.get_options()) {
    if (option->count() == 0) continue;
    const std::string name = option->get_name();
    if (name == kPortOption || name == kAllPortsOption || name == kEachOption) continue;
    if (option->get_positional()) {
      for (const std::string& value : option->results()) positional.push_back(value);
    } else if (option->get_expected_min() == 0) {
      args.push_back(name);  // a flag
    } else {
      for (const std::string& value : option->results()) {
        args.push_back(name);
        args.push_back(value);
      }
    }
  }
  args.emplace_back("--");
  args.insert(args.end(), positional.begin(), positional.end());
  return args;
}

std::vector<std::string> WithPort(std::vector<std::string> args, const std::string& port) {
  const auto dashes = std::find(args.begin(), args.end(), "--");
  args.insert(dashes, {kPortOption, port});
  return args;
}

// Runs the command as a single-port command line on console; its exit code.
int RunCommandLine(ConsoleShell& console, std::vector<std::string> args) {
  CLI::App app;
  app.require_subcommand(1);
  app.fallthrough();
  AddOperationCommands(app, console);
  std::reverse(args.begin(), args.end());  // CLI11 takes them last first
  try {
    app.parse(args);
  } catch (const CLI::RuntimeError& error) {
    return error.get_exit_code();
  } catch (const CLI::ParseError& error) {
    Err() << "tolva-cli: " << PrintableText(error.what()) << std::endl;
    return kExitUsage;
  }
  return kExitDone;
}

// The command's input checked as each port will run it (each row of --each
// given as the command's values), on this thread, nothing opened. False when
// refused: the reason has been told.
bool CheckInput(const std::vector<std::string>& args, const std::string& port, const EachTable* each) {
  const auto check = [&](std::vector<std::string> words, const std::string& prefix) {
    PortSlot slot(nullptr, 0, port, nullptr, true);
    std::ostringstream told;
    int code = kExitDone;
    {
      LineBuffer buffer([&](const std::string& line) { told << prefix << line << "\n"; });
      std::ostream err(&buffer);
      ThreadOutput output(err, [](const Json&) {});
      ConsoleShell console(&slot);
      try {
        code = RunCommandLine(console, WithPort(std::move(words), port));
      } catch (const InputChecked&) {
        code = kExitDone;
      }
      buffer.Flush();
    }
    std::cerr << told.str() << std::flush;
    return code == kExitDone;
  };
  if (!check(args, {})) return false;
  if (each == nullptr) return true;
  for (const EachRow& row : each->rows) {
    std::vector<std::string> words = args;
    for (const auto& [key, value] : row.values) words.push_back(key + "=" + value);
    if (!check(words, PrintableText(each->path) + ", строка " + std::to_string(row.line) + ": ")) return false;
  }
  return true;
}

std::atomic<bool> interrupted{false};

extern "C" void OnInterrupt(int) { interrupted = true; }

// The free serial ports the system lists (another program holds none of them).
std::vector<std::string> FreePorts() {
  std::vector<std::string> out;
  for (const PortInfo& port : ListPortInfo()) {
    if (port.heldBy.empty()) out.push_back(port.path);
  }
  return out;
}

// One port's run on its own thread: its console, link, exchange log and output.
void RunPort(PortSlot& slot, Board& board, size_t index, const std::vector<std::string>& args, bool write) {
  std::string lastError;
  std::optional<Json> printed;
  bool unchanged = false;
  int code = kExitFailed;
  {
    ExchangeTrace trace;
    if (auto sink = TraceFileSink(slot.Port() + "  ")) trace.SetSink(std::move(sink));
    LineBuffer buffer([&](const std::string& line) {
      if (line.empty()) return;
      if (line == kNothingToWrite) unchanged = true;
      lastError = line;
      board.Error(index, line);
    });
    std::ostream err(&buffer);
    ThreadOutput output(err, [&](const Json& value) {
      printed = value;
      slot.Identity(value);
    });
    ConsoleShell console(&slot);
    console.GetShell().Link().SetTrace(&trace);
    slot.SetLive(&console);
    try {
      code = RunCommandLine(console, WithPort(args, slot.Port()));
    } catch (const std::exception& error) {
      Err() << PrintableText(error.what()) << std::endl;
      code = kExitFailed;
    }
    slot.SetLive(nullptr);
    console.GetShell().ShutdownWorkers();
    console.GetShell().Link().SetTrace(nullptr);
    buffer.Flush();
    if (!unchanged && code == kExitDone && lastError == kNothingToWrite) unchanged = true;
  }
  const std::vector<PortState> rows = board.Rows();
  const PortState& row = rows[index];
  Json line;
  line["Port"] = slot.Port();
  Outcome outcome = code == kExitDone ? Outcome::Done : Outcome::Failed;
  if (outcome == Outcome::Failed && slot.StopAsked() && !slot.Writing()) outcome = Outcome::NotStarted;
  std::string result;
  if (outcome == Outcome::Done && !write && printed && printed->is_object()) {
    for (const auto& [key, value] : printed->items()) line[key] = value;
    result = "прочитано";
  } else {
    line["Model"] = row.model.empty() ? Json() : Json(row.model);
    line["Imei"] = row.serial.empty() ? Json() : Json(row.serial);
    if (outcome == Outcome::Done) {
      line["Result"] = unchanged ? "unchanged" : (write ? "written" : "read");
      result = unchanged ? "без изменений" : (write ? "записано" : "прочитано");
    } else {
      line["Result"] = outcome == Outcome::NotStarted ? "not started" : "failed";
      result = lastError.empty() ? row.status : lastError;
      line["Error"] = PrintableText(result);
    }
  }
  board.Json(line);
  board.Update(index, [&](PortState& state) {
    state.outcome = outcome;
    state.result = result;
  });
}

[[noreturn]] void RunManyPorts(CLI::App& sub, const CommonOptions& options) {
  const std::string command = CommandPath(sub);
  const bool write = IsWrite(sub);
  std::vector<std::string> ports = options.ports;
  if (options.allPorts) {
    for (const std::string& port : FreePorts()) {
      if (std::find(ports.begin(), ports.end(), port) == ports.end()) ports.push_back(port);
    }
  }
  if (ports.empty()) FailInput(command + ": " + kAllPortsOption + ": свободных портов нет");
  for (size_t i = 0; i < ports.size(); ++i) {
    if (std::find(ports.begin() + static_cast<std::ptrdiff_t>(i) + 1, ports.end(), ports[i]) != ports.end())
      FailInput(command + ": порт указан дважды: " + ports[i]);
  }
  std::optional<EachTable> table;
  if (!options.each.empty()) {
    if (!write) FailInput(command + ": " + kEachOption + " только для записи");
    if (sub.get_parent()->get_name() == "s54") FailInput(command + ": " + kEachOption + " не для коммутатора");
    std::ifstream in(options.each, std::ios::binary);
    if (!in) FailInput(options.each + ": файл не открывается");
    std::stringstream text;
    text << in.rdbuf();
    std::string error;
    table = ParseEachTable(options.each, text.str(), error);
    if (!error.empty()) FailInput(error);
  }
  const std::vector<std::string> args = PortArguments(sub);
  if (!CheckInput(args, ports.front(), table ? &*table : nullptr)) throw CLI::RuntimeError(kExitUsage);

  const CLI::App* root = &sub;
  while (root->get_parent() != nullptr) root = root->get_parent();
  const bool quiet = root->get_option_no_throw("-q") != nullptr && root->get_option_no_throw("-q")->count() > 0;
  std::optional<EachRows> each;
  if (table) each.emplace(std::move(*table));
  Board board(ports, options.model, quiet);
  std::vector<std::unique_ptr<PortSlot>> slots;
  for (size_t i = 0; i < ports.size(); ++i)
    slots.push_back(std::make_unique<PortSlot>(&board, i, ports[i], each ? &*each : nullptr, false));

  interrupted = false;
#ifndef _WIN32
  struct sigaction action {}, before {};
  action.sa_handler = OnInterrupt;
  sigemptyset(&action.sa_mask);
  sigaction(SIGINT, &action, &before);
#else
  auto before = std::signal(SIGINT, OnInterrupt);
#endif
  std::mutex endMutex;
  std::condition_variable ended;
  size_t running = ports.size();
  std::vector<std::thread> threads;
  for (size_t i = 0; i < ports.size(); ++i) {
    threads.emplace_back([&, i] {
      RunPort(*slots[i], board, i, args, write);
      std::lock_guard lock(endMutex);
      --running;
      ended.notify_all();
    });
  }
  bool stopped = false;
  {
    std::unique_lock lock(endMutex);
    // Ctrl+C is noticed within a tenth of a second; the ports' ends at once.
    while (!ended.wait_for(lock, std::chrono::milliseconds(100), [&] { return running == 0; })) {
      if (!interrupted || stopped) continue;
      stopped = true;
      lock.unlock();
      board.Say("Остановка: начатые записи доводятся до конца, остальные порты прерываются");
      for (auto& slot : slots) slot->Stop();
      lock.lock();
    }
  }
  for (std::thread& thread : threads) thread.join();
#ifndef _WIN32
  sigaction(SIGINT, &before, nullptr);
#else
  std::signal(SIGINT, before);
#endif
  board.Close();

  // The summary: each port's end, then the rows no device took.
  const std::vector<PortState> rows = board.Rows();
  int done = 0, failed = 0, notStarted = 0;
  for (const PortState& row : rows) {
    done += row.outcome == Outcome::Done;
    failed += row.outcome == Outcome::Failed;
    notStarted += row.outcome == Outcome::NotStarted;
  }
  std::cerr << "Итог: готово " << done << ", с ошибкой " << failed << ", не начато " << notStarted << std::endl;
  for (const PortState& row : rows) {
    std::string end = row.outcome == Outcome::Done     ? "готово: " + row.result
                      : row.outcome == Outcome::Failed ? "ошибка: " + row.result
                                                       : "не начато";
    std::cerr << "  " << PrintableText(row.port) << "  " << PrintableText(row.model.empty() ? "-" : row.model) << "  "
              << PrintableText(row.serial.empty() ? "-" : row.serial) << "  " << PrintableText(end) << std::endl;
  }
  if (each) {
    for (const EachRow* row : each->NotTaken())
      std::cerr << PrintableText(each->Table().path) << ", строка " << row->line << " (" << each->Table().keyColumn
                << "=" << PrintableText(row->key) << "): ни одно устройство не подошло" << std::endl;
  }
  std::cout.flush();
  throw CLI::RuntimeError(done == static_cast<int>(rows.size()) ? kExitDone : kExitFailed);
}

}  // namespace

EachTable ParseEachTable(const std::string& path, const std::string& text, std::string& error) {
  EachTable table;
  table.path = path;
  const std::string where = PrintableText(path);
  std::vector<std::string> lines;
  size_t start = text.rfind("\xEF\xBB\xBF", 0) == 0 ? 3 : 0;  // a spreadsheet's byte order mark
  while (start <= text.size()) {
    const size_t end = text.find('\n', start);
    lines.push_back(text.substr(start, end == std::string::npos ? std::string::npos : end - start));
    if (end == std::string::npos) break;
    start = end + 1;
  }
  size_t header = 0;
  while (header < lines.size() && TrimCell(lines[header]).empty()) ++header;
  if (header == lines.size()) {
    error = where + ": пустой файл";
    return table;
  }
  const char separator = lines[header].find(';') != std::string::npos ? ';' : ',';
  std::vector<std::string> names;
  if (!SplitCsvLine(lines[header], separator, names)) {
    error = where + ", строка " + std::to_string(header + 1) + ": кавычка не закрыта";
    return table;
  }
  if (names.front() != "Port" && names.front() != "Imei") {
    error = where + ": первый столбец должен быть Port или Imei, а не " + PrintableText(names.front());
    return table;
  }
  table.keyColumn = names.front();
  for (size_t i = 1; i < names.size(); ++i) {
    if (names[i].empty() || std::find(names.begin(), names.begin() + static_cast<std::ptrdiff_t>(i), names[i]) !=
                                names.begin() + static_cast<std::ptrdiff_t>(i)) {
      error = where + ": столбец " + std::to_string(i + 1) + " без имени или повторён: " + PrintableText(names[i]);
      return table;
    }
  }
  std::vector<std::string> cells;
  for (size_t n = header + 1; n < lines.size(); ++n) {
    if (TrimCell(lines[n]).empty()) continue;
    const std::string at = where + ", строка " + std::to_string(n + 1) + ": ";
    if (!SplitCsvLine(lines[n], separator, cells)) {
      error = at + "кавычка не закрыта";
      return table;
    }
    if (cells.size() != names.size()) {
      error = at + std::to_string(cells.size()) + " значений, а столбцов " + std::to_string(names.size());
      return table;
    }
    EachRow row;
    row.line = static_cast<int>(n + 1);
    row.key = cells.front();
    if (row.key.empty()) {
      error = at + "пустой " + table.keyColumn;
      return table;
    }
    for (const EachRow& other : table.rows) {
      if (other.key == row.key) {
        error = at + table.keyColumn + "=" + PrintableText(row.key) + " уже в строке " + std::to_string(other.line);
        return table;
      }
    }
    for (size_t i = 1; i < names.size(); ++i) {
      if (!cells[i].empty()) row.values.emplace_back(names[i], cells[i]);
    }
    table.rows.push_back(std::move(row));
  }
  if (table.rows.empty()) error = where + ": нет ни одной строки устройств";
  return table;
}

bool RunsOnManyPorts(const CLI::App& sub) { return kManyPortCommands.count(CommandPath(sub)) > 0; }

void AddManyPortOptions(CLI::App& sub, CommonOptions& options) {
  sub.add_option(kPortOption, options.ports,
                 "serial port name or device path (virtual:NAME for an in-process port); more than once: "
                 "the command runs on every port at once, one JSON line a port")
      ->expected(1)
      ->allow_extra_args(false)
      ->multi_option_policy(CLI::MultiOptionPolicy::TakeAll);
  sub.add_flag(kAllPortsOption, options.allPorts, "every serial port the system lists that no other program holds");
  sub.add_option(kEachOption, options.each,
                 "CSV: per-device values of a write, the first column Port or Imei, the others the write's keys")
      ->type_name("FILE");
  sub.parse_complete_callback([&sub, &options] {
    if (options.ports.size() > 1 || options.allPorts || !options.each.empty()) RunManyPorts(sub, options);
    if (options.ports.empty()) throw CLI::RequiredError(kPortOption);
    options.port = options.ports.front();
  });
}

TextPairs EachRowValues(ConsoleShell& console, const std::string& command, FieldTable fields, const Json& read) {
  auto* slot = dynamic_cast<PortSlot*>(console.Run());
  if (slot == nullptr) return {};
  slot->Identify(read);
  EachRows* each = slot->Each();
  if (each == nullptr) return {};
  const std::string& column = each->Table().keyColumn;
  std::string key = slot->Port();
  if (column != "Port") {
    const auto found = read.find(column);
    key = found != read.end() && found->is_string() ? found->get<std::string>() : std::string();
  }
  const EachRow* row = key.empty() ? nullptr : each->Take(key);
  if (row == nullptr)
    Fail("Нет строки для этого устройства в " + each->Table().path + ": " + column + "=" + (key.empty() ? "?" : key));
  std::vector<std::string> pairs;
  for (const auto& [name, value] : row->values) pairs.push_back(name + "=" + value);
  return ParsePairs(command, fields, pairs);
}

}  // namespace tolva::cli
