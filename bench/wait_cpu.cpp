// The CPU time of `tolva-cli wait` against a plain C poller doing the same
// wait (bench_banner_poller), side by side: each round starts both at once,
// each on a pseudo-terminal of its own whose device stays silent, so both
// wait out their whole banner wait (about 30 s) on the same loaded machine.
// Start-up is measured apart, the two in turn: each run once against a port
// that does not exist, which ends it as soon as it has started.
//
//   bench_wait_cpu [--rounds N] [--startups N] TOLVA_CLI POLLER
// Prints the median CPU time (user + system) of each, with and without
// start-up, and their ratios.

#include <fcntl.h>
#include <stdlib.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "bench/median.h"

namespace {

constexpr const char* kMissingPort = "/dev/tolva-bench-no-such-port";

double CpuMs(const rusage& usage) {
  return (usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) * 1000.0 +
         (usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1000.0;
}

// A pseudo-terminal whose device end is held open and never written.
struct SilentPty {
  int master = -1;
  std::string path;
  bool Open() {
    master = posix_openpt(O_RDWR | O_NOCTTY | O_CLOEXEC);
    if (master < 0 || grantpt(master) != 0 || unlockpt(master) != 0) return false;
    const char* name = ptsname(master);
    if (name == nullptr) return false;
    path = name;
    return true;
  }
  ~SilentPty() {
    if (master >= 0) close(master);
  }
};

pid_t Start(const std::vector<std::string>& args) {
  const pid_t pid = fork();
  if (pid != 0) return pid;
  const int null = open("/dev/null", O_RDWR);
  dup2(null, STDIN_FILENO);
  dup2(null, STDOUT_FILENO);
  dup2(null, STDERR_FILENO);
  std::vector<char*> argv;
  for (const std::string& arg : args) argv.push_back(const_cast<char*>(arg.c_str()));
  argv.push_back(nullptr);
  alarm(120);
  execv(argv[0], argv.data());
  _exit(127);
}

// Waits for pid; its CPU time in ms, or -1 when it ended by a signal or could not start.
double Finish(pid_t pid) {
  int status = 0;
  rusage usage{};
  if (pid < 0 || wait4(pid, &status, 0, &usage) != pid) return -1;
  if (!WIFEXITED(status) || WEXITSTATUS(status) == 127) return -1;
  return CpuMs(usage);
}

std::vector<std::string> CliArgs(const char* cli, const std::string& port) {
  return {cli, "wait", "--port", port, "--model", "g27"};
}

}  // namespace

using tolva::bench::Median;

int main(int argc, char** argv) {
  int rounds = 3;
  int startups = 21;
  std::vector<const char*> programs;
  for (int i = 1; i < argc; ++i) {
    if (std::strcmp(argv[i], "--rounds") == 0 && i + 1 < argc) {
      rounds = std::max(1, std::atoi(argv[++i]));
    } else if (std::strcmp(argv[i], "--startups") == 0 && i + 1 < argc) {
      startups = std::max(1, std::atoi(argv[++i]));
    } else {
      programs.push_back(argv[i]);
    }
  }
  if (programs.size() != 2) {
    std::fprintf(stderr, "usage: bench_wait_cpu [--rounds N] [--startups N] TOLVA_CLI POLLER\n");
    return 2;
  }
  const char* cli = programs[0];
  const char* poller = programs[1];

  // Start-up: the two in turn, which goes first alternating.
  std::vector<double> startCli, startPoller;
  for (int i = 0; i < startups; ++i) {
    for (int turn = 0; turn < 2; ++turn) {
      const bool cliTurn = (turn == 0) == (i % 2 == 0);
      const double cpu = cliTurn ? Finish(Start(CliArgs(cli, kMissingPort))) : Finish(Start({poller, kMissingPort}));
      if (cpu < 0) {
        std::fprintf(stderr, "bench_wait_cpu: %s did not run\n", cliTurn ? cli : poller);
        return 1;
      }
      (cliTurn ? startCli : startPoller).push_back(cpu);
    }
  }

  // The whole wait: both at once, each on its own silent port.
  std::vector<double> waitCli, waitPoller;
  double wall = 0;
  for (int round = 0; round < rounds; ++round) {
    SilentPty a, b;
    if (!a.Open() || !b.Open()) {
      std::fprintf(stderr, "bench_wait_cpu: no pseudo-terminal\n");
      return 1;
    }
    const auto started = std::chrono::steady_clock::now();
    const pid_t cliPid = Start(CliArgs(cli, a.path));
    const pid_t pollerPid = Start({poller, b.path});
    const double cliCpu = Finish(cliPid);
    const double pollerCpu = Finish(pollerPid);
    wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
    if (cliCpu < 0 || pollerCpu < 0) {
      std::fprintf(stderr, "bench_wait_cpu: a wait ended by a signal\n");
      return 1;
    }
    waitCli.push_back(cliCpu);
    waitPoller.push_back(pollerCpu);
  }

  const double sc = Median(startCli), sp = Median(startPoller);
  const double wc = Median(waitCli), wp = Median(waitPoller);
  std::printf("banner wait on a silent port (%.1f s), CPU time, medians; %d rounds side by side, %d start-ups in turn:\n",
              wall, rounds, startups);
  std::printf("  %-40s whole %8.1f ms  start-up %6.1f ms  waiting %8.1f ms\n", cli, wc, sc, wc - sc);
  std::printf("  %-40s whole %8.1f ms  start-up %6.1f ms  waiting %8.1f ms\n", poller, wp, sp, wp - sp);
  std::printf("ratio %.2f, without start-up %.2f\n", wc / wp, (wc - sc) / std::max(wp - sp, 0.001));
  return 0;
}
