#pragma once
// A read or write run on many ports at once, for a workbench of devices: each
// port runs the family's own single-port command on a thread of its own, with
// its own console, link and exchange log, and waits for its own device's
// banner. Per-device values come from a CSV file keyed by port or by IMEI.
// tolva-cli and the program's group set-up window both run it; what they show
// comes through GroupObserver. This header is Qt-free and CLI11-free.

#include <atomic>
#include <cstddef>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "core/serial/port_info.h"

namespace tolva::cli {

// The families whose read and write run on many ports at once ("g27", "g27x", "t75", "s54", "assv030").
bool FamilyRunsOnManyPorts(const std::string& family);

// One line for a port: its name, then what the system tells of it ("занят: ..." last).
std::string PortLine(const PortInfo& port);

// The CSV of per-device values: the first line the column names. The first
// column is the key, "Port" (the port's name as given) or "Imei"; the others
// are the write's keys (the family's JSON form). Separator ";" or ","; a cell
// in double quotes may hold either. An empty cell leaves that value alone.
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

struct GroupRequest {
  // The single-port command line without --port: family, command, its
  // options, "--", its values ({"g27", "write", "--model", "g27", "--file", F, "--"}).
  std::vector<std::string> command;
  std::vector<std::string> ports;  // as given; every free port of the system is added with allPorts
  bool allPorts = false;
  std::string each;  // the CSV file of per-device values; empty: none
  // Where allPorts finds the system's ports; none: ListPortInfo.
  std::function<std::vector<PortInfo>()> listPorts;
};

// A group write of a family from a settings file: the family's INI file
// (--file) or a JSON in the form its read prints (--json), by the file's name.
// bannerWaitSeconds: how long each port waits for its device's banner
// (--banner-wait; 0: the program's own wait); the switch sends none.
GroupRequest GroupWriteRequest(const std::string& family, const std::string& model, const std::string& settingsFile,
                               const std::vector<std::string>& ports, const std::string& each,
                               int bannerWaitSeconds = 0);

// Whether the family's devices announce themselves with a banner (the switch does not).
bool FamilyWaitsForBanner(const std::string& family);

enum class GroupOutcome { Running, Done, Failed, NotStarted };

struct GroupPortState {
  std::string port;
  std::string model;   // the one asked for, until the device tells its own
  std::string serial;  // IMEI
  std::string status;  // the last status line
  int maximum = 0;
  int position = 0;
  bool writing = false;  // a write has read the device and goes on to its end: no stop cuts it short
  GroupOutcome outcome = GroupOutcome::Running;
  std::string result;  // "записано", "без изменений", "прочитано"; the reason of a failure
};

// What a run tells as it goes. Every call but Summary comes from a port's own
// thread, several at once; each state is a copy.
class GroupObserver {
 public:
  virtual ~GroupObserver() = default;
  // A port's state changed; line: the status line it told, if any.
  virtual void PortChanged(size_t index, const GroupPortState& state, const std::string& line) = 0;
  // An error line of a port (a failure's reason, said before the port ends).
  virtual void PortError(size_t index, const GroupPortState& state, const std::string& line) = 0;
  // The port has ended; json: its JSON line (a read's values, or Port, Model, Imei, Result, Error).
  virtual void PortFinished(size_t index, const GroupPortState& state, const std::string& json) = 0;
  // The stop was asked for; called from the thread that runs the group.
  virtual void Stopping() {}
};

struct GroupSummary {
  std::vector<GroupPortState> rows;
  int done = 0;
  int failed = 0;
  int notStarted = 0;
  // The rows of the CSV that no device took, told as "FILE, строка N (Imei=...): ни одно устройство не подошло".
  std::vector<std::string> untaken;
};

class GroupRun {
 public:
  explicit GroupRun(GroupRequest request);
  ~GroupRun();
  GroupRun(const GroupRun&) = delete;
  GroupRun& operator=(const GroupRun&) = delete;

  // The input checked before any port is opened: the ports (every free one
  // added for allPorts), the CSV, the command's options and each CSV row as
  // that command's values. lines: what the check told (printable text), why
  // not when refused.
  struct Checked {
    bool ok = false;
    std::vector<std::string> lines;
  };
  Checked Check();
  // The ports the run goes over, once checked.
  const std::vector<std::string>& Ports() const;

  // Runs every port to its end, telling observer; returns when all have
  // ended. Checks first when Check has not been called (a refused input runs
  // nothing: every row "не начато"). interrupted, when given, is looked at
  // every tenth of a second and stops the run as Stop does (a signal handler may set it).
  GroupSummary Run(GroupObserver& observer, const std::atomic<bool>* interrupted = nullptr);

  // From any thread: the ports still waiting or reading end at once; a write
  // that has begun is never cut short.
  void Stop();

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

}  // namespace tolva::cli
