/*
 * Runs one read or write command on many serial ports at once, with one thread per port. Each
 * thread runs the ordinary single-port command line with --port inserted. GroupRun::Check
 * validates the request once (family, port list, duplicates, the --each CSV) and then dry-runs the
 * command's input for every CSV row without opening a port. GroupRun::Run gives each port a
 * PortSlot, which reports status and progress to a shared Board; the Board calls the GroupObserver
 * under its lock. Stop or an interrupt flag ends ports that have not begun writing. EachRows hands
 * each device its CSV row by port or IMEI, and rows no device took are reported in the summary.
 * The single-port commands reach the group through EachRowPairs, EachRowValues and RunsWithEach,
 * which recognise a PortSlot as the console's run.
 */
#include "cli/group_run.h"

#include <CLI/CLI.hpp>
#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <fstream>
#include <functional>
#include <mutex>
#include <optional>
#include <set>
#include <sstream>
#include <streambuf>
#include <thread>

#include "cli/bench_run.h"
#include "cli/cli_families.h"
#include "cli/device_text.h"
#include "core/serial/exchange_trace.h"
#include "core/serial/trace_file.h"

namespace tolva::cli {

namespace {

// Families whose read and write commands Check accepts for a group run.
const std::set<std::string> kManyPortFamilies = {"g27", "g27x", "t75", "s54", "assv030"};

// Besides being used in messages, kPortOption is the option WithPort inserts for each port.
constexpr const char* kPortOption = "--port";
constexpr const char* kAllPortsOption = "--all-ports";
constexpr const char* kEachOption = "--each";

// ---- the CSV of per-device values ----

std::string TrimCell(std::string text) {
  while (!text.empty() && (text.back() == ' ' || text.back() == '\t' || text.back() == '\r')) text.pop_back();
  // Trailing spaces, tabs and CR are removed, so CRLF files split on '\n' lose their '\r'. Only
  // spaces and tabs are removed at the front. For example, "  a b\r" becomes "a b".
  size_t start = 0;
  while (start < text.size() && (text[start] == ' ' || text[start] == '\t')) ++start;
  return text.substr(start);
}

// One line's cells; false when a quoted cell does not end.
bool SplitCsvLine(const std::string& line, char separator, std::vector<std::string>& cells) {
  // cells is cleared first, so one vector can be reused across lines.
  cells.clear();
  std::string cell;
  bool quoted = false;
  for (size_t i = 0; i < line.size(); ++i) {
    const char c = line[i];
    if (quoted) {
      // Inside quotes, a doubled quote stands for one quote character: "a""b" gives a"b.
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
  // The last cell is always pushed, so a line with k separators gives k+1 cells, and an empty line
  // gives one empty cell.
  cells.push_back(TrimCell(cell));
  return !quoted;
}

// ---- one port's output ----

// A stream buffer that hands over each complete line.
class LineBuffer : public std::streambuf {
 public:
  explicit LineBuffer(std::function<void(const std::string&)> line) : line_(std::move(line)) {}
  // A final line without '\n' is still handed over when the buffer dies.
  ~LineBuffer() override { Flush(); }
  void Flush() {
    if (!pending_.empty()) line_(std::exchange(pending_, {}));
  }

 protected:
  // No put area is ever set, so each single character written arrives here. EOF is answered with
  // not_eof, which the stream takes as success.
  int_type overflow(int_type c) override {
    if (c == traits_type::eof()) return traits_type::not_eof(c);
    Put(static_cast<char>(c));
    return c;
  }
  // Bulk writes go through Put character by character, so a line split across several writes is
  // joined.
  std::streamsize xsputn(const char* s, std::streamsize n) override {
    for (std::streamsize i = 0; i < n; ++i) Put(s[i]);
    return n;
  }

 private:
  void Put(char c) {
    if (c == '\n') {
      // The '\n' itself is not part of the line. "\n\n" hands over two empty lines.
      line_(std::exchange(pending_, {}));
    } else {
      pending_ += c;
    }
  }
  std::function<void(const std::string&)> line_;
  std::string pending_;
};

// The ports' states, told to the observer as each changes. The observer is
// called under the lock, so that it sees each port's changes in order.
class Board {
 public:
  Board(const std::vector<std::string>& ports, const std::string& model, GroupObserver& observer)
      : observer_(observer) {
    // Every row starts as Running, with the model given by --model. The model and serial are later
    // replaced by what the device tells.
    for (const std::string& port : ports) rows_.push_back(GroupPortState{port, model, {}, {}, 0, 0, false, GroupOutcome::Running, {}});
  }

  // The change and the observer call happen under one lock, so the observer sees each row only
  // after its change is complete.
  void Update(size_t index, const std::function<void(GroupPortState&)>& change, const std::string& line = {}) {
    std::lock_guard lock(mutex_);
    change(rows_[index]);
    observer_.PortChanged(index, rows_[index], line);
  }
  void Error(size_t index, const std::string& line) {
    std::lock_guard lock(mutex_);
    observer_.PortError(index, rows_[index], line);
  }
  void Finish(size_t index, GroupOutcome outcome, const std::string& result, const std::string& json) {
    std::lock_guard lock(mutex_);
    rows_[index].outcome = outcome;
    rows_[index].result = result;
    observer_.PortFinished(index, rows_[index], json);
  }
  std::vector<GroupPortState> Rows() const {
    std::lock_guard lock(mutex_);
    return rows_;
  }

 private:
  mutable std::mutex mutex_;
  GroupObserver& observer_;
  std::vector<GroupPortState> rows_;
};

// The rows of --each, shared by the ports: which were taken.
class EachRows {
 public:
  // taken_ holds one flag per CSV row, all false at first.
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
  // The pointers point into table_, so they are valid only while this EachRows lives.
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
    // board_ is null while CheckInput runs, and then status, progress and step changes are not
    // reported.
    if (board_ != nullptr) board_->Update(index_, [&](GroupPortState& row) { row.status = text; }, text);
  }
  void Progress(int maximum, int position) override {
    if (board_ != nullptr)
      board_->Update(index_, [&](GroupPortState& row) {
        row.maximum = maximum;
        // The position is capped at the maximum: with maximum 10 and position 12, the row shows
        // 10.
        row.position = std::min(position, maximum);
      });
  }
  void Step() override {
    if (board_ != nullptr)
      board_->Update(index_, [](GroupPortState& row) { row.position = std::min(row.position + 1, row.maximum); });
  }
  // True only for the slots CheckInput builds, which never open a device.
  bool CheckOnly() const override { return checkOnly_; }
  // A write that has begun is never cut short.
  bool Stopping() const override { return stopping_ && !writing_; }

  const std::string& Port() const { return port_; }
  // The firmware version the device told; only the port's own thread asks.
  const std::string& Firmware() const { return firmware_; }
  EachRows* Each() const { return each_; }

  // The device is read; a write goes on from here to its end.
  void Identify(const Json& read) {
    // writing_ is set before Identity, so the row already shows writing. From here on, Stop no
    // longer terminates the port's workers. EachRowPairs calls this once the device has been read.
    writing_ = true;
    Identity(read);
  }
  void Identity(const Json& read) {
    // A key counts only when it is a non-empty string. Absent keys leave the earlier firmware,
    // model or serial in place.
    const auto text = [&](const char* key) {
      const auto found = read.find(key);
      return found != read.end() && found->is_string() ? found->get<std::string>() : std::string();
    };
    if (!text("Version").empty()) firmware_ = text("Version");
    if (board_ != nullptr)
      board_->Update(index_, [&](GroupPortState& row) {
        if (!text("Model").empty()) row.model = text("Model");
        if (!text("Imei").empty()) row.serial = text("Imei");
        row.writing = writing_;
      });
  }

  // Stop: the operation in progress ends, unless it is a write.
  void Stop() {
    // stopping_ is set even during a write, so Stopping turns true once writing_ is cleared.
    // Termination is posted onto the live console's own loop rather than run from the caller's
    // thread.
    stopping_ = true;
    if (writing_) return;
    std::lock_guard lock(liveMutex_);
    if (live_ != nullptr) live_->Loop().Post([console = live_] { console->GetShell().TerminateWorkers(); });
  }
  bool StopAsked() const { return stopping_; }
  bool Writing() const { return writing_; }

  // The console of the running operation (nullptr once it has gone).
  void SetLive(ConsoleShell* console) {
    // liveMutex_ keeps Stop from posting to a console that RunPort is about to destroy. RunPort
    // clears live_ before the console leaves its scope.
    std::lock_guard lock(liveMutex_);
    live_ = console;
  }

 private:
  Board* board_;
  const size_t index_;
  const std::string port_;
  EachRows* each_;
  const bool checkOnly_;
  // stopping_ and writing_ are atomic because Run's thread sets stopping_ while the port's thread
  // reads both.
  std::atomic<bool> stopping_{false};
  std::atomic<bool> writing_{false};
  std::mutex liveMutex_;
  ConsoleShell* live_ = nullptr;
  std::string firmware_;
};

std::vector<std::string> WithPort(std::vector<std::string> args, const std::string& port) {
  // --port goes before "--", or at the end if there is no "--". For example, g27x write --model x
  // -- a=1 becomes g27x write --model x --port COM3 -- a=1.
  const auto dashes = std::find(args.begin(), args.end(), "--");
  args.insert(dashes, {kPortOption, port});
  return args;
}

// Runs the command as a single-port command line on console; its exit code.
int RunCommandLine(ConsoleShell& console, std::vector<std::string> args) {
  // A fresh App is built for each call, so parsed options never carry over from one port or row to
  // the next.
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

// The command's input checked as each port will run it (each row of the CSV
// given as the command's values), on this thread, nothing opened. False when
// refused; told gets what the check said.
bool CheckInput(const std::vector<std::string>& args, const std::string& port, const EachTable* each,
                std::vector<std::string>& told) {
  // The rows are there to be seen, never taken: the check ends before any device is read.
  std::optional<EachRows> rows;
  // The EachRows built here works on a private copy of the table, so nothing the check does
  // affects the rows the real run hands out.
  if (each != nullptr) rows.emplace(*each);
  const auto check = [&](std::vector<std::string> words, const std::string& prefix) {
    // Giving the slot the rows makes RunsWithEach true during the check, as it will be in the real
    // run.
    PortSlot slot(nullptr, 0, port, rows ? &*rows : nullptr, true);
    int code = kExitDone;
    {
      LineBuffer buffer([&](const std::string& line) { told.push_back(prefix + line); });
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
    return code == kExitDone;
  };
  // The command is checked once as given, then once per CSV row with that row's Key=Value words
  // appended after "--". The first refusal ends the check. Each told line of a row check is
  // prefixed with the file and the row's line number.
  if (!check(args, {})) return false;
  if (each == nullptr) return true;
  for (const EachRow& row : each->rows) {
    std::vector<std::string> words = args;
    for (const auto& [key, value] : row.values) words.push_back(key + "=" + value);
    if (!check(words, PrintableText(each->path) + ", строка " + std::to_string(row.line) + ": ")) return false;
  }
  return true;
}

// The free serial ports listed (another program holds none of them).
std::vector<std::string> FreePorts(const std::function<std::vector<PortInfo>()>& listPorts) {
  std::vector<std::string> out;
  // When the listPorts hook is empty, the system list is used. Ports that another program holds
  // (heldBy not empty) are left out.
  for (const PortInfo& port : listPorts ? listPorts() : ListPortInfo()) {
    if (port.heldBy.empty()) out.push_back(port.path);
  }
  return out;
}

// The value of an option in a command line ("--model" → "g27"); empty when absent.
std::string OptionValue(const std::vector<std::string>& args, const std::string& name) {
  // The search stops at "--", so Key=Value words after it are never read as options. A name in
  // last place has no value and is not matched.
  for (size_t i = 0; i + 1 < args.size() && args[i] != "--"; ++i) {
    if (args[i] == name) return args[i + 1];
  }
  return {};
}

// One port's run on its own thread: its console, link, exchange log and output.
void RunPort(PortSlot& slot, Board& board, size_t index, const std::vector<std::string>& args, bool write) {
  std::string lastError;
  std::optional<Json> printed;
  bool unchanged = false;
  int code = kExitFailed;
  ExchangeTrace trace;
  {
    // The exchange trace goes to a file only when TraceFileSink gives a sink. Each line written
    // there is prefixed with the port.
    if (auto sink = TraceFileSink(slot.Port() + "  ")) trace.SetSink(std::move(sink));
    // Every non-empty line of the command's error output is sent to the board as an error and
    // becomes lastError. So the port's failure message is the last line it wrote.
    LineBuffer buffer([&](const std::string& line) {
      if (line.empty()) return;
      if (line == kNothingToWrite) unchanged = true;
      lastError = line;
      board.Error(index, line);
    });
    std::ostream err(&buffer);
    // JSON the command prints is kept for the result, and its Version, Model and Imei update the
    // slot and its row.
    ThreadOutput output(err, [&](const Json& value) {
      printed = value;
      slot.Identity(value);
    });
    ConsoleShell console(&slot);
    console.GetShell().Link().SetTrace(&trace);
    // The console is published before the command starts, so Stop can reach it while it runs.
    slot.SetLive(&console);
    try {
      code = RunCommandLine(console, WithPort(args, slot.Port()));
    } catch (const std::exception& error) {
      Err() << PrintableText(error.what()) << std::endl;
      code = kExitFailed;
    }
    slot.SetLive(nullptr);
    // Workers are shut down and the trace detached before the console and trace go out of scope.
    console.GetShell().ShutdownWorkers();
    console.GetShell().Link().SetTrace(nullptr);
    buffer.Flush();
    if (!unchanged && code == kExitDone && lastError == kNothingToWrite) unchanged = true;
  }
  // The row is copied after the run, so the model and serial are the last ones Identity set.
  const GroupPortState row = board.Rows()[index];
  const std::string bundle = PortBundlePath(slot.Port());
  if (!bundle.empty()) {
    SupportBundleInfo info;
    info.model = row.model;
    info.serial = row.serial;
    info.firmware = slot.Firmware();
    info.port = slot.Port();
    WritePortSupportBundle(bundle, trace, info);
  }
  Json line;
  line["Port"] = slot.Port();
  GroupOutcome outcome = code == kExitDone ? GroupOutcome::Done : GroupOutcome::Failed;
  // A failure after a stop, on a port that never reached writing, is reported as not started
  // rather than failed.
  if (outcome == GroupOutcome::Failed && slot.StopAsked() && !slot.Writing()) outcome = GroupOutcome::NotStarted;
  std::string result;
  // A successful read's output is its printed JSON merged after Port. Any other result carries
  // only Port, Model, Imei and Result, plus Error when the port did not end as done.
  if (outcome == GroupOutcome::Done && !write && printed && printed->is_object()) {
    for (const auto& [key, value] : printed->items()) line[key] = value;
    result = "прочитано";
  } else {
    line["Model"] = row.model.empty() ? Json() : Json(row.model);
    line["Imei"] = row.serial.empty() ? Json() : Json(row.serial);
    if (outcome == GroupOutcome::Done) {
      line["Result"] = unchanged ? "unchanged" : (write ? "written" : "read");
      result = unchanged ? "без изменений" : (write ? "записано" : "прочитано");
    } else {
      line["Result"] = outcome == GroupOutcome::NotStarted ? "not started" : "failed";
      // The error text is the last error line. If there is none, it is the last status the port
      // showed.
      result = lastError.empty() ? row.status : lastError;
      line["Error"] = PrintableText(result);
    }
  }
  board.Finish(index, outcome, result, line.dump());
}

}  // namespace

// checked caches the result of Check. ports is the resolved port list, and table is the parsed
// --each CSV. mutex and changed are shared by Stop, the port threads and Run's wait loop.
struct GroupRun::Impl {
  GroupRequest request;
  std::optional<Checked> checked;
  std::vector<std::string> ports;
  std::optional<EachTable> table;

  std::mutex mutex;
  std::condition_variable changed;
  bool stopAsked = false;  // under mutex
};

GroupRun::GroupRun(GroupRequest request) : impl_(std::make_unique<Impl>()) { impl_->request = std::move(request); }

GroupRun::~GroupRun() = default;

const std::vector<std::string>& GroupRun::Ports() const { return impl_->ports; }

GroupRun::Checked GroupRun::Check() {
  Impl& d = *impl_;
  // Check runs at most once; later calls, including the one in Run, get the cached result.
  if (d.checked) return *d.checked;
  Checked& out = d.checked.emplace();
  const std::vector<std::string>& args = d.request.command;
  // The command text is used in messages, for example "g27x write". With fewer than two words it
  // is "?".
  const std::string command = args.size() >= 2 ? args[0] + " " + args[1] : std::string("?");
  const bool write = args.size() >= 2 && args[1] == "write";
  const auto refuse = [&](const std::string& message) {
    out.lines.push_back(PrintableText(message));
    return out;
  };
  if (args.size() < 2 || !FamilyRunsOnManyPorts(args[0]) || (args[1] != "read" && args[1] != "write"))
    return refuse(command + ": не для многих портов");
  d.ports = d.request.ports;
  // Free ports are appended after the ones given, skipping any already listed.
  if (d.request.allPorts) {
    for (const std::string& port : FreePorts(d.request.listPorts)) {
      if (std::find(d.ports.begin(), d.ports.end(), port) == d.ports.end()) d.ports.push_back(port);
    }
  }
  if (d.ports.empty())
    return refuse(command + ": " + (d.request.allPorts ? std::string(kAllPortsOption) + ": свободных портов нет"
                                                       : std::string("порты не выбраны")));
  // The first port that appears again later in the list is named in the refusal.
  for (size_t i = 0; i < d.ports.size(); ++i) {
    if (std::find(d.ports.begin() + static_cast<std::ptrdiff_t>(i) + 1, d.ports.end(), d.ports[i]) != d.ports.end())
      return refuse(command + ": порт указан дважды: " + d.ports[i]);
  }
  // --each is refused for a read. The whole file is read in binary and parsed, so ParseEachTable
  // sees the raw bytes.
  if (!d.request.each.empty()) {
    if (!write) return refuse(command + ": " + kEachOption + " только для записи");
    std::ifstream in(d.request.each, std::ios::binary);
    if (!in) return refuse(d.request.each + ": файл не открывается");
    std::stringstream text;
    text << in.rdbuf();
    std::string error;
    d.table = ParseEachTable(d.request.each, text.str(), error);
    if (!error.empty()) return refuse(error);
    // An s54 device has no IMEI to match, so its CSV must be keyed by Port.
    if (args[0] == "s54" && d.table->keyColumn != "Port")
      return refuse(d.request.each + ": у коммутатора нет IMEI, первый столбец должен быть Port");
  }
  // The input is checked against the first port only; nothing is opened.
  out.ok = CheckInput(args, d.ports.front(), d.table ? &*d.table : nullptr, out.lines);
  return out;
}

void GroupRun::Stop() {
  std::lock_guard lock(impl_->mutex);
  impl_->stopAsked = true;
  impl_->changed.notify_all();
}

GroupSummary GroupRun::Run(GroupObserver& observer, const std::atomic<bool>* interrupted) {
  Impl& d = *impl_;
  const std::vector<std::string>& args = d.request.command;
  const std::string model = OptionValue(args, "--model");
  GroupSummary summary;
  // When the check refuses, no thread starts. Every port is reported as not started, taken from
  // the given list if none was resolved.
  if (!Check().ok) {
    for (const std::string& port : d.ports.empty() ? d.request.ports : d.ports)
      summary.rows.push_back(GroupPortState{port, model, {}, {}, 0, 0, false, GroupOutcome::NotStarted, {}});
    summary.notStarted = static_cast<int>(summary.rows.size());
    return summary;
  }
  const bool write = args[1] == "write";
  std::optional<EachRows> each;
  if (d.table) each.emplace(*d.table);
  Board board(d.ports, model, observer);
  std::vector<std::unique_ptr<PortSlot>> slots;
  for (size_t i = 0; i < d.ports.size(); ++i)
    slots.push_back(std::make_unique<PortSlot>(&board, i, d.ports[i], each ? &*each : nullptr, false));

  size_t running = d.ports.size();  // under d.mutex
  std::vector<std::thread> threads;
  for (size_t i = 0; i < d.ports.size(); ++i) {
    // The threads capture locals by reference. All are joined before Run returns, so the locals
    // outlive them.
    threads.emplace_back([&, i] {
      RunPort(*slots[i], board, i, args, write);
      std::lock_guard lock(d.mutex);
      --running;
      d.changed.notify_all();
    });
  }
  bool stopped = false;
  {
    std::unique_lock lock(d.mutex);
    // stopWanted is false once stopped is set, so the slots are stopped at most once.
    const auto stopWanted = [&] { return !stopped && (d.stopAsked || (interrupted != nullptr && *interrupted)); };
    // A signal's flag is noticed within a tenth of a second; Stop and the ports' ends at once.
    while (running > 0) {
      // The interrupted flag does not signal the condition variable. The 100 ms timeout is what
      // makes the loop notice it.
      d.changed.wait_for(lock, std::chrono::milliseconds(100), [&] { return running == 0 || stopWanted(); });
      if (!stopWanted()) continue;
      stopped = true;
      // The lock is released while the observer is called and the slots are stopped, so port
      // threads can still take d.mutex and count down.
      lock.unlock();
      observer.Stopping();
      for (auto& slot : slots) slot->Stop();
      lock.lock();
    }
  }
  for (std::thread& thread : threads) thread.join();

  summary.rows = board.Rows();
  // Only Done, Failed and NotStarted are counted.
  for (const GroupPortState& row : summary.rows) {
    summary.done += row.outcome == GroupOutcome::Done;
    summary.failed += row.outcome == GroupOutcome::Failed;
    summary.notStarted += row.outcome == GroupOutcome::NotStarted;
  }
  if (each) {
    // Each CSV row no device took is reported with its line number and key.
    for (const EachRow* row : each->NotTaken())
      summary.untaken.push_back(PrintableText(each->Table().path) + ", строка " + std::to_string(row->line) + " (" +
                                each->Table().keyColumn + "=" + PrintableText(row->key) +
                                "): ни одно устройство не подошло");
  }
  return summary;
}

bool FamilyRunsOnManyPorts(const std::string& family) { return kManyPortFamilies.count(family) > 0; }

// Every family except s54 waits for a banner.
bool FamilyWaitsForBanner(const std::string& family) { return family != "s54"; }

GroupRequest GroupWriteRequest(const std::string& family, const std::string& model, const std::string& settingsFile,
                               const std::vector<std::string>& ports, const std::string& each,
                               int bannerWaitSeconds) {
  GroupRequest request;
  // Example: g27x, model m, a.json, a wait of 5 seconds gives g27x write --model m --banner-wait 5
  // --json a.json --.
  request.command = {family, "write", "--model", model};
  if (bannerWaitSeconds > 0 && FamilyWaitsForBanner(family))
    request.command.insert(request.command.end(), {"--banner-wait", std::to_string(bannerWaitSeconds)});
  if (!settingsFile.empty()) {
    std::string lower = settingsFile;
    std::transform(lower.begin(), lower.end(), lower.begin(), [](unsigned char c) { return std::tolower(c); });
    // The file is taken as JSON by a case-insensitive ".json" suffix, so Set.JSON gives --json and
    // anything else gives --file.
    const bool json = lower.size() >= 5 && lower.compare(lower.size() - 5, 5, ".json") == 0;
    request.command.insert(request.command.end(), {json ? "--json" : "--file", settingsFile});
  }
  // The trailing "--" ends the options. WithPort inserts --port before it, and CheckInput appends
  // the row's pairs after it.
  request.command.emplace_back("--");
  request.ports = ports;
  request.each = each;
  return request;
}

EachTable ParseEachTable(const std::string& path, const std::string& text, std::string& error) {
  EachTable table;
  table.path = path;
  const std::string where = PrintableText(path);
  std::vector<std::string> lines;
  // The BOM is skipped so it does not stick to the first column's name.
  size_t start = text.rfind("\xEF\xBB\xBF", 0) == 0 ? 3 : 0;  // a spreadsheet's byte order mark
  // The loop runs while start <= size, so text ending in '\n' yields one more empty line, which is
  // skipped later. Line numbers in messages count all lines from 1.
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
  // The separator is ';' if the header contains one, else ','. For example, Imei;Apn uses ';'.
  const char separator = lines[header].find(';') != std::string::npos ? ';' : ',';
  std::vector<std::string> names;
  if (!SplitCsvLine(lines[header], separator, names)) {
    error = where + ", строка " + std::to_string(header + 1) + ": кавычка не закрыта";
    return table;
  }
  // The first column names the key that rows are matched by: Port or Imei.
  if (names.front() != "Port" && names.front() != "Imei") {
    error = where + ": первый столбец должен быть Port или Imei, а не " + PrintableText(names.front());
    return table;
  }
  table.keyColumn = names.front();
  for (size_t i = 1; i < names.size(); ++i) {
    // A column name may not be empty or repeat an earlier one.
    if (names[i].empty() || std::find(names.begin(), names.begin() + static_cast<std::ptrdiff_t>(i), names[i]) !=
                                names.begin() + static_cast<std::ptrdiff_t>(i)) {
      error = where + ": столбец " + std::to_string(i + 1) + " без имени или повторён: " + PrintableText(names[i]);
      return table;
    }
  }
  std::vector<std::string> cells;
  for (size_t n = header + 1; n < lines.size(); ++n) {
    // Blank lines between rows are skipped but still count toward line numbers.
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
      // Empty cells add no pair, so that device gets no value for that column.
      if (!cells[i].empty()) row.values.emplace_back(names[i], cells[i]);
    }
    table.rows.push_back(std::move(row));
  }
  // The table is returned even when error is set, so callers must check error.
  if (table.rows.empty()) error = where + ": нет ни одной строки устройств";
  return table;
}

std::vector<std::string> EachRowPairs(ConsoleShell& console, const Json& read) {
  // Outside a group run, the console's run is no PortSlot and there are no pairs.
  auto* slot = dynamic_cast<PortSlot*>(console.Run());
  if (slot == nullptr) return {};
  // Identify is called even without --each, so every write that reaches here is marked as writing.
  slot->Identify(read);
  EachRows* each = slot->Each();
  if (each == nullptr) return {};
  const std::string& column = each->Table().keyColumn;
  std::string key = slot->Port();
  // For an Imei column, the key is the read JSON's Imei string. An empty key is not looked up and
  // leads to Fail with "?".
  if (column != "Port") {
    const auto found = read.find(column);
    key = found != read.end() && found->is_string() ? found->get<std::string>() : std::string();
  }
  const EachRow* row = key.empty() ? nullptr : each->Take(key);
  if (row == nullptr)
    Fail("Нет строки для этого устройства в " + each->Table().path + ": " + column + "=" + (key.empty() ? "?" : key));
  std::vector<std::string> pairs;
  for (const auto& [name, value] : row->values) pairs.push_back(name + "=" + value);
  return pairs;
}

TextPairs EachRowValues(ConsoleShell& console, const std::string& command, FieldTable fields, const Json& read) {
  const std::vector<std::string> pairs = EachRowPairs(console, read);
  // With no pairs, ParsePairs is not called, so a row whose cells are all empty adds nothing.
  if (pairs.empty()) return {};
  return ParsePairs(command, fields, pairs);
}

bool RunsWithEach(ConsoleShell& console) {
  // This is true only on a port of a group run with --each, including the check-only runs
  // CheckInput makes.
  const auto* slot = dynamic_cast<PortSlot*>(console.Run());
  return slot != nullptr && slot->Each() != nullptr;
}

}  // namespace tolva::cli
