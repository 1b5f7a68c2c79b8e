// tolva-cli wiring: draws the wiring catalogue's diagram for a device, a meter
// and their interfaces into an SVG or PNG file, for printing. The drawing needs
// Qt; it is done by the helper tolva-wiring-draw, so that tolva-cli's other
// commands start without loading Qt.
#include <limits.h>
#include <spawn.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <iostream>
#include <memory>
#include <string>
#include <vector>

#include "cli/cli_families.h"
#include "core/reference/wiring_catalogue.h"

namespace tolva::cli {

namespace {

// What the wiring command's options fill in: the catalogue choice and the output path. The
// callback holds them through a shared pointer, so they outlive AddWiringCommand.
struct WiringOptions {
  wiring::WiringChoice choice;
  std::string out;
};

// Quotes each item and joins them with ", ", so {"A", "B"} gives "\"A\", \"B\"". An empty list
// gives an empty string.
std::string Listed(const std::vector<std::string>& items) {
  std::string text;
  for (const std::string& item : items) text += (text.empty() ? "" : ", ") + ("\"" + item + "\"");
  return text;
}

bool Contains(const std::vector<std::string>& items, const std::string& item) {
  return std::find(items.begin(), items.end(), item) != items.end();
}

// Checks the choice as the window's lists would allow it and fills in what
// has only one possible value.
void Complete(wiring::WiringChoice& c) {
  // The device is checked first because its interface list, and so the --device-port check,
  // depends on it.
  if (!Contains(wiring::DeviceNames(), c.device)) FailInput("неизвестное устройство \"" + c.device + "\"; есть: " + Listed(wiring::DeviceNames()));
  const auto ports = wiring::DeviceInterfaces(c.device);
  // A device with exactly one interface needs no --device-port. With two or more, leaving it out
  // is refused just below.
  if (c.devicePort.empty() && ports.size() == 1) c.devicePort = ports.front();
  if (c.devicePort.empty()) FailInput("для устройства \"" + c.device + "\" укажите --device-port: " + Listed(ports));
  if (!Contains(ports, c.devicePort))
    FailInput("у устройства \"" + c.device + "\" нет интерфейса \"" + c.devicePort + "\"; есть: " + Listed(ports));

  if (!Contains(wiring::MeterNames(), c.meter)) FailInput("неизвестный прибор учета \"" + c.meter + "\"; есть: " + Listed(wiring::MeterNames()));
  // A given meter interface must be one of the catalogue's meter interfaces. An empty one is
  // settled by the rules that follow.
  if (!c.meterPort.empty() && !Contains(wiring::MeterInterfaces(), c.meterPort))
    FailInput("интерфейс прибора учета — \"RS232\" или \"RS485\", не \"" + c.meterPort + "\"");
  // A meter with a fixed interface always gets it. A different interface given by the user is
  // refused rather than overridden.
  if (const auto fixed = wiring::FixedInterfaceOf(c.meter)) {
    if (!c.meterPort.empty() && c.meterPort != *fixed)
      FailInput("прибор учета \"" + c.meter + "\" подключается только по " + *fixed);
    c.meterPort = *fixed;
  } else if (c.meterPort.empty() && wiring::InterfaceRuleOf(c.meter) == wiring::MeterInterfaceRule::UserChooses) {
    FailInput("для прибора учета \"" + c.meter + "\" укажите --meter-port RS232 или RS485");
  }
}

constexpr const char* kHelper = "tolva-wiring-draw";

// The helper beside this program (the build tree), else in its libexec folder (installed).
std::string HelperPath() {
  char self[PATH_MAX];
  // readlink does not add a terminating NUL. One byte is held back, and the string is built from
  // the returned length instead. On failure the bare helper name is used.
  const ssize_t length = readlink("/proc/self/exe", self, sizeof(self) - 1);
  if (length <= 0) return kHelper;
  std::string folder(self, static_cast<size_t>(length));
  // Keeps everything up to and including the last slash, so the candidates are built by appending
  // to a folder path.
  folder.erase(folder.find_last_of('/') + 1);
  for (const std::string& candidate : {folder + kHelper, folder + "../libexec/tolva/" + kHelper}) {
    if (access(candidate.c_str(), X_OK) == 0) return candidate;
  }
  // When neither candidate is executable, the path beside the program is returned, so a spawn
  // failure names a concrete file.
  return folder + kHelper;
}

// Runs the helper; false with its reason in error.
bool DrawWithHelper(const wiring::WiringChoice& c, const std::string& out, std::string& error) {
  const std::string helper = HelperPath();
  int pipeFds[2];
  if (pipe(pipeFds) != 0) {
    error = std::string("pipe: ") + std::strerror(errno);
    return false;
  }
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  // In the child, the helper's standard error goes into the pipe, and both original pipe ends are
  // closed. Its standard output stays inherited.
  posix_spawn_file_actions_adddup2(&actions, pipeFds[1], STDERR_FILENO);
  posix_spawn_file_actions_addclose(&actions, pipeFds[0]);
  posix_spawn_file_actions_addclose(&actions, pipeFds[1]);
  std::vector<std::string> args = {helper, c.device, c.devicePort, c.meter, c.meterPort, out};
  std::vector<char*> argv;
  for (std::string& arg : args) argv.push_back(arg.data());
  argv.push_back(nullptr);
  pid_t pid = -1;
  const int spawned = posix_spawn(&pid, helper.c_str(), &actions, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  // The parent must close its own write end. Otherwise read below never sees end of file, and the
  // loop blocks after the helper exits.
  close(pipeFds[1]);
  if (spawned != 0) {
    close(pipeFds[0]);
    error = "не удалось запустить " + helper + ": " + std::strerror(spawned);
    return false;
  }
  std::string said;
  char buffer[512];
  // Collects everything the helper wrote to standard error until end of file. A read interrupted
  // by a signal is retried, and any other error ends the collection.
  for (;;) {
    const ssize_t n = read(pipeFds[0], buffer, sizeof(buffer));
    if (n > 0) {
      said.append(buffer, static_cast<size_t>(n));
    } else if (n == 0 || errno != EINTR) {
      break;
    }
  }
  close(pipeFds[0]);
  int status = 0;
  while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
  }
  // Only a normal exit with status 0 counts as success. A helper killed by a signal fails too.
  if (WIFEXITED(status) && WEXITSTATUS(status) == 0) return true;
  while (!said.empty() && (said.back() == '\n' || said.back() == '\r')) said.pop_back();
  error = said.empty() ? helper + " завершилась с ошибкой" : said;
  return false;
}

}  // namespace

void AddWiringCommand(CLI::App& app) {
  auto* sub = app.add_subcommand("wiring", "draw the wiring diagram of a device and a meter to an SVG or PNG file");
  auto options = std::make_shared<WiringOptions>();
  sub->add_option("--device", options->choice.device, "device: " + Listed(wiring::DeviceNames()))->required();
  sub->add_option("--device-port", options->choice.devicePort,
                  "the device's interface, e.g. \"RS232 порт1\" (may be left out when the device has one)");
  sub->add_option("--meter", options->choice.meter, "meter, as the catalogue names it")->required();
  sub->add_option("--meter-port", options->choice.meterPort,
                  "RS232 or RS485 (taken from the meter when it has only one)");
  sub->add_option("--out", options->out, "the file to write, ending in .svg or .png")->required();
  sub->callback([options] {
    // Complete runs first, so an invalid choice fails before any helper process is started.
    Complete(options->choice);
    std::string error;
    if (!DrawWithHelper(options->choice, options->out, error)) Fail(error);
  });
}

}  // namespace tolva::cli
