// tolva-cli writing N simulated G27 modems at once against one modem alone,
// N = 1, 4, 8, 16, the sizes taken in turn in every round (so that a busy
// moment of the machine falls on all of them): the median wall time of N over
// that of one (it must stay within 1.15) and tolva-cli's CPU time per modem
// at N over that at one (it must not grow with N).
//
//   bench_many_modems [--rounds N] [--pause-percent P] [--cli PATH]
// The modems are on pseudo-terminals of this process, in their configuration
// mode (tolva-cli --no-wait); the pauses of the protocol run at P % (100: the
// real timing; a shorter one measures mostly the start of the process).

#include <fcntl.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "bench/median.h"
#include "sim/g27/g27_device.h"

extern char** environ;

namespace {

using namespace tolva;

constexpr int kSizes[] = {1, 4, 8, 16};

struct Run {
  double wallSeconds = 0;
  double cpuSeconds = 0;  // tolva-cli's, user and system
};

// One write of n fresh modems by one tolva-cli; false (said why) when it failed.
bool WriteModems(const std::string& cli, int n, int round, int pausePercent, const std::string& journal, Run& run) {
  std::vector<std::unique_ptr<sim::SimG27>> modems;
  std::vector<std::string> args = {cli, "g27", "write", "--model", "g27", "--no-wait", "-q"};
  for (int i = 0; i < n; ++i) {
    std::string path, error;
    auto line = sim::MakePtyLine(path, error);
    if (line == nullptr) {
      std::fprintf(stderr, "no pseudo-terminal: %s\n", error.c_str());
      return false;
    }
    modems.push_back(std::make_unique<sim::SimG27>(std::move(line), sim::G27Model::G27, "5.3.4724.30000"));
    modems.back()->SetValue("MDMID", "35693803565" + std::to_string(1000 + i));
    modems.back()->Start();
    args.insert(args.end(), {"--port", path});
  }
  args.push_back("Apn=round" + std::to_string(round));
  std::vector<std::string> environment = {"TOLVA_PAUSE_PERCENT=" + std::to_string(pausePercent),
                                          "TOLVA_JOURNAL=" + journal};
  for (char** entry = environ; *entry != nullptr; ++entry) {
    if (std::strncmp(*entry, "TOLVA_", 6) != 0) environment.emplace_back(*entry);
  }
  std::vector<char*> argv, envp;
  for (auto& arg : args) argv.push_back(arg.data());
  argv.push_back(nullptr);
  for (auto& entry : environment) envp.push_back(entry.data());
  envp.push_back(nullptr);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
  posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
  const auto started = std::chrono::steady_clock::now();
  pid_t pid = -1;
  const int spawned = posix_spawn(&pid, cli.c_str(), &actions, nullptr, argv.data(), envp.data());
  posix_spawn_file_actions_destroy(&actions);
  if (spawned != 0) {
    std::fprintf(stderr, "%s: %s\n", cli.c_str(), std::strerror(spawned));
    return false;
  }
  int status = 0;
  rusage usage{};
  if (wait4(pid, &status, 0, &usage) != pid) return false;
  run.wallSeconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
  run.cpuSeconds = static_cast<double>(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) +
                   static_cast<double>(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
  if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
    std::fprintf(stderr, "%d modems: tolva-cli ended with status %d\n", n, status);
    return false;
  }
  return true;
}

using tolva::bench::Median;

}  // namespace

int main(int argc, char** argv) {
  int rounds = 5;
  int pausePercent = 100;
  std::string cli =
      (std::filesystem::read_symlink("/proc/self/exe").parent_path().parent_path() / "cli" / "tolva-cli").string();
  for (int i = 1; i + 1 < argc; i += 2) {
    if (std::strcmp(argv[i], "--rounds") == 0) rounds = std::max(1, std::atoi(argv[i + 1]));
    else if (std::strcmp(argv[i], "--pause-percent") == 0) pausePercent = std::clamp(std::atoi(argv[i + 1]), 1, 100);
    else if (std::strcmp(argv[i], "--cli") == 0) cli = argv[i + 1];
  }
  const std::string journal =
      (std::filesystem::temp_directory_path() / ("bench-many-modems-" + std::to_string(getpid()) + ".jsonl")).string();
  std::vector<std::vector<Run>> runs(std::size(kSizes));
  for (int round = 0; round < rounds; ++round) {
    for (size_t s = 0; s < std::size(kSizes); ++s) {
      Run run;
      if (!WriteModems(cli, kSizes[s], round, pausePercent, journal, run)) return 1;
      runs[s].push_back(run);
    }
  }
  std::filesystem::remove(journal);

  const auto wall = [&](size_t s) {
    std::vector<double> v;
    for (const Run& r : runs[s]) v.push_back(r.wallSeconds);
    return Median(v);
  };
  const auto cpuPerModem = [&](size_t s) {
    std::vector<double> v;
    for (const Run& r : runs[s]) v.push_back(r.cpuSeconds / kSizes[s]);
    return Median(v);
  };
  std::printf("tolva-cli g27 write on N modems at once, %d rounds, pauses at %d %%\n", rounds, pausePercent);
  std::printf("%4s %10s %12s %16s %14s\n", "N", "wall s", "wall/one", "CPU ms a modem", "CPU/one");
  for (size_t s = 0; s < std::size(kSizes); ++s) {
    std::printf("%4d %10.3f %12.3f %16.1f %14.3f\n", kSizes[s], wall(s), wall(s) / wall(0), cpuPerModem(s) * 1000,
                cpuPerModem(s) / cpuPerModem(0));
  }
  return 0;
}
