#pragma once
// tolva-cli run as a script runs it: its standard output and error collected
// as they come, its end awaited, its exit told apart from a death by signal.

#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <string>
#include <utility>
#include <vector>

extern char** environ;

namespace tolva::testing {

// Built beside the tests: <build>/tests/test_cli and <build>/cli/tolva-cli.
inline std::filesystem::path CliPath() {
  return std::filesystem::read_symlink("/proc/self/exe").parent_path().parent_path() / "cli" / "tolva-cli";
}

// For runs whose subject is not the timing: the protocol's pauses at a tenth
// of their length (the simulated devices need no time to save or restart).
// Other tests keep the real pauses, to show the real timing works.
inline std::vector<std::string> ShortPauses() { return {"TOLVA_PAUSE_PERCENT=10"}; }

struct CliEnd {
  bool exited = false;  // false: killed by a signal, or still running at the time-out
  int code = -1;        // exit code, or the signal's number
};

// Built beside the tests too: <build>/sim/tolva-devsim.
inline std::filesystem::path DevsimPath() { return CliPath().parent_path().parent_path() / "sim" / "tolva-devsim"; }

class CliProcess {
 public:
  // extraEnvironment: NAME=value entries added to (or replacing those of) this process's environment.
  explicit CliProcess(std::vector<std::string> args, const std::vector<std::string>& extraEnvironment = {})
      : CliProcess(CliPath(), std::move(args), extraEnvironment) {}
  // Another of the project's programs (tolva-devsim) run the same way.
  CliProcess(const std::filesystem::path& path, std::vector<std::string> args,
             const std::vector<std::string>& extraEnvironment = {}) {
    int out[2], err[2];
    if (pipe(out) != 0 || pipe(err) != 0) return;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, out[1], STDOUT_FILENO);
    posix_spawn_file_actions_adddup2(&actions, err[1], STDERR_FILENO);
    posix_spawn_file_actions_addclose(&actions, out[0]);
    posix_spawn_file_actions_addclose(&actions, err[0]);
    const std::string program = path.string();
    args.insert(args.begin(), program);
    std::vector<char*> argv;
    for (auto& arg : args) argv.push_back(arg.data());
    argv.push_back(nullptr);
    std::vector<std::string> environment = Environment(extraEnvironment);
    std::vector<char*> envp;
    for (auto& entry : environment) envp.push_back(entry.data());
    envp.push_back(nullptr);
    if (posix_spawn(&pid_, program.c_str(), &actions, nullptr, argv.data(), envp.data()) != 0) pid_ = -1;
    posix_spawn_file_actions_destroy(&actions);
    close(out[1]);
    close(err[1]);
    fds_[0] = out[0];
    fds_[1] = err[0];
  }
  ~CliProcess() {
    if (pid_ > 0 && !reaped_) {
      kill(pid_, SIGKILL);
      waitpid(pid_, nullptr, 0);
    }
    for (int fd : fds_) {
      if (fd >= 0) close(fd);
    }
  }
  bool Started() const { return pid_ > 0; }
  const std::string& Out() const { return texts_[0]; }
  const std::string& Err() const { return texts_[1]; }

  void Signal(int signal) {
    if (pid_ > 0 && !reaped_) kill(pid_, signal);
  }

  // Reads until standard error holds text; false at the time-out or the end of output.
  bool WaitForErr(const std::string& text, int timeoutMs) {
    const auto deadline = Clock::now() + std::chrono::milliseconds(timeoutMs);
    while (Err().find(text) == std::string::npos) {
      if (!ReadSome(deadline)) return Err().find(text) != std::string::npos;
    }
    return true;
  }

  // Reads both streams until they have ended (true) or the time-out has passed (false).
  bool WaitForOutputEnd(int timeoutMs) {
    const auto deadline = Clock::now() + std::chrono::milliseconds(timeoutMs);
    while (fds_[0] >= 0 || fds_[1] >= 0) {
      if (!ReadSome(deadline)) break;
    }
    return fds_[0] < 0 && fds_[1] < 0;
  }

  // Reads both streams to their end, then collects the exit status.
  CliEnd Finish(int timeoutMs) {
    const auto deadline = Clock::now() + std::chrono::milliseconds(timeoutMs);
    while (fds_[0] >= 0 || fds_[1] >= 0) {
      if (!ReadSome(deadline)) return {};
    }
    int status = 0;
    if (waitpid(pid_, &status, 0) != pid_) return {};
    reaped_ = true;
    if (WIFEXITED(status)) return {true, WEXITSTATUS(status)};
    return {false, WIFSIGNALED(status) ? WTERMSIG(status) : -1};
  }

 private:
  using Clock = std::chrono::steady_clock;

  static std::vector<std::string> Environment(const std::vector<std::string>& extra) {
    std::vector<std::string> out;
    for (char** entry = environ; *entry != nullptr; ++entry) {
      const std::string text = *entry;
      const std::string name = text.substr(0, text.find('='));
      bool replaced = false;
      for (const auto& e : extra) replaced = replaced || e.substr(0, e.find('=')) == name;
      if (!replaced) out.push_back(text);
    }
    out.insert(out.end(), extra.begin(), extra.end());
    return out;
  }

  // One wait for data on the open streams; false at the deadline or when both have ended.
  bool ReadSome(Clock::time_point deadline) {
    pollfd pfds[2];
    int open = 0;
    for (int i = 0; i < 2; ++i) {
      pfds[i] = {fds_[i], POLLIN, 0};
      if (fds_[i] >= 0) ++open;
    }
    if (open == 0) return false;
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
    if (left <= 0 || poll(pfds, 2, static_cast<int>(left)) <= 0) return false;
    for (int i = 0; i < 2; ++i) {
      if (fds_[i] < 0 || pfds[i].revents == 0) continue;
      char buffer[4096];
      const ssize_t n = read(fds_[i], buffer, sizeof(buffer));
      if (n > 0) {
        texts_[i].append(buffer, static_cast<size_t>(n));
      } else {
        close(fds_[i]);
        fds_[i] = -1;
      }
    }
    return true;
  }

  pid_t pid_ = -1;
  bool reaped_ = false;
  int fds_[2] = {-1, -1};
  std::string texts_[2];
};

}  // namespace tolva::testing
