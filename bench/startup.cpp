// The window's start-up against a minimal Qt Widgets window, side by side:
// each run starts one program and waits for it to end, the programs in turn,
// all told to end once their first window is painted (TOLVA_QUIT_WHEN_SHOWN).
// Prints the median time from exec to that end and the largest resident set
// of each, and the program's ratio and difference against each reference.
//
//   bench_startup [--runs N] PROGRAM REFERENCE [REFERENCE...]
// Without a display the programs run on Qt's offscreen platform.

#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "bench/median.h"

namespace {

struct Run {
  double seconds = 0;
  long maxRssKib = 0;
};

bool RunOnce(const char* program, Run& run) {
  const auto started = std::chrono::steady_clock::now();
  const pid_t pid = fork();
  if (pid < 0) return false;
  if (pid == 0) {
    alarm(60);  // a program that never shows its window ends the run
    execl(program, program, static_cast<char*>(nullptr));
    _exit(127);
  }
  int status = 0;
  rusage usage{};
  if (wait4(pid, &status, 0, &usage) != pid) return false;
  run.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
  run.maxRssKib = usage.ru_maxrss;
  if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
    std::fprintf(stderr, "%s ended with status %d\n", program, status);
    return false;
  }
  return true;
}

using tolva::bench::Median;

}  // namespace

int main(int argc, char** argv) {
  int runs = 15;
  std::vector<const char*> programs;
  for (int i = 1; i < argc; ++i) {
    if (std::strcmp(argv[i], "--runs") == 0 && i + 1 < argc) {
      runs = std::max(1, std::atoi(argv[++i]));
    } else {
      programs.push_back(argv[i]);
    }
  }
  if (programs.size() < 2) {
    std::fprintf(stderr, "usage: bench_startup [--runs N] PROGRAM REFERENCE [REFERENCE...]\n");
    return 2;
  }
  setenv("TOLVA_QUIT_WHEN_SHOWN", "1", 1);
  if (std::getenv("DISPLAY") == nullptr && std::getenv("WAYLAND_DISPLAY") == nullptr)
    setenv("QT_QPA_PLATFORM", "offscreen", 0);

  const size_t count = programs.size();
  std::vector<std::vector<double>> times(count);
  std::vector<long> rss(count, 0);
  // One warm-up run each fills the file cache for all alike.
  for (int round = -1; round < runs; ++round) {
    for (size_t p = 0; p < count; ++p) {
      Run run;
      if (!RunOnce(programs[p], run)) return 1;
      if (round < 0) continue;
      times[p].push_back(run.seconds);
      rss[p] = std::max(rss[p], run.maxRssKib);
    }
  }
  std::vector<double> medians;
  for (const std::vector<double>& t : times) medians.push_back(Median(t));
  std::printf("start-up to first window, median of %d runs each, in turn:\n", runs);
  for (size_t p = 0; p < count; ++p)
    std::printf("  %-40s %8.1f ms  %8.1f MiB\n", programs[p], medians[p] * 1000, rss[p] / 1024.0);
  for (size_t p = 1; p < count; ++p) {
    std::printf("against %s: ratio %.2f, resident memory %+.1f MiB\n", programs[p], medians[0] / medians[p],
                (rss[0] - rss[p]) / 1024.0);
  }
  return 0;
}
