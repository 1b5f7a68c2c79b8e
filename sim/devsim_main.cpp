// tolva-devsim: serves simulated devices for trying the program by hand.
//
//   tolva-devsim MODEL [--banner-delay MS]   device on a pseudo-terminal; prints the path to open
//   tolva-devsim MODEL --count N             N devices, each on its own pseudo-terminal; one path a line
//   tolva-devsim MODEL --virtual             device on an in-process cable; commands typed on
//                                            standard input are exchanged with it
//   tolva-devsim --replay FILE               the device of a saved exchange log (or support bundle)
//   tolva-devsim --list                      the models there are
//
// On a pseudo-terminal the devices serve until SIGINT or SIGTERM; SIGUSR1
// switches them all off and on again (each announces its banner once more),
// SIGRTMIN+k device k alone (k from 1, in the order the paths are printed).

#include <signal.h>
#include <unistd.h>

#include <CLI/CLI.hpp>
#include <iostream>
#include <string>
#include <vector>

#include "core/bundle/support_bundle.h"
#include "core/serial/exchange_log_reader.h"
#include "core/serial/exchange_trace.h"
#include "core/serial/terminal_text.h"
#include "core/settings/input_file.h"
#include "core/serial/secret_rules.h"
#include "core/serial/trace_file.h"
#include "core/serial/serial_port.h"
#include "core/serial/virtual_port.h"
#include "sim/generic_device.h"
#include "sim/sim_device.h"
#include "sim/switch/register.h"
#include "sim/g27/register.h"
#include "sim/g27x/register.h"
#include "sim/g14/register.h"
#include "sim/d246/register.h"
#include "sim/t75/register.h"
#include "sim/assv030/assv030_core_device.h"
#include "sim/assv030/assv030_firmware_device.h"
#include "sim/replay/replay_device.h"

namespace {

using namespace tolva;
using namespace tolva::sim;

// A command line it cannot use: what to type instead, exit code 2.
constexpr int kUsageError = 2;

void ListModels() {
  for (const auto& model : DevsimModels()) std::cout << model.name << "\t" << model.description << "\n";
}

// The device's side of the exchange log: what it heard and what it said.
class TracedLine : public DeviceLine {
 public:
  explicit TracedLine(std::unique_ptr<DeviceLine> line) : line_(std::move(line)) {}
  int Read(uint8_t* buffer, int max, int timeoutMs) override {
    const int n = line_->Read(buffer, max, timeoutMs);
    if (n > 0) Trace(TraceDirection::Received, heard_, buffer, n);
    return n;
  }
  void Write(const uint8_t* data, int length) override {
    if (length > 0) Trace(TraceDirection::Sent, said_, data, length);
    line_->Write(data, length);
  }
  std::optional<LineFormat> PcFormat() const override { return line_->PcFormat(); }
  bool PcFormatMatches(const LineFormat& own) const override { return line_->PcFormatMatches(own); }
  void HangUp() override {
    ProcessTrace().AppendEvent("hang-up");
    line_->HangUp();
  }

 private:
  static void Trace(TraceDirection direction, StreamSecretMask& mask, const uint8_t* data, int length) {
    ProcessTrace().Append(direction, mask.Next(std::string(reinterpret_cast<const char*>(data), length)));
  }
  std::unique_ptr<DeviceLine> line_;
  StreamSecretMask heard_;  // one thread reads, another may write: a mask each
  StreamSecretMask said_;
};

std::unique_ptr<DeviceLine> Traced(std::unique_ptr<DeviceLine> line, bool trace) {
  if (!trace || !line) return line;
  return std::make_unique<TracedLine>(std::move(line));
}

const DevsimModel* FindModel(const std::string& name) {
  for (const auto& model : DevsimModels()) {
    if (model.name == name) return &model;
  }
  return nullptr;
}

void SwitchOn(SimDevice& device, int bannerDelayMs) {
  device.Start();
  if (bannerDelayMs > 0) {
    device.PowerOnAfter(bannerDelayMs);
  } else {
    device.PowerOn();
  }
}

// Device k of several (from 2) gets a serial number of its own, so that a
// bench can tell them apart: the model's, ending in k.
void MakeDistinct(SimDevice& device, int k) {
  if (k < 2 || !device.HasValue("MDMID")) return;
  std::string serial = device.Value("MDMID");
  const std::string tail = std::to_string(k);
  const std::string padded = std::string(tail.size() < 3 ? 3 - tail.size() : 0, '0') + tail;
  if (serial.size() >= padded.size()) serial.replace(serial.size() - padded.size(), padded.size(), padded);
  device.SetValue("MDMID", serial);
}

// The signal that restarts device k alone (k from 1); 0 where there are no
// real-time signals.
int RestartSignalOf(int k) {
#ifdef SIGRTMIN
  return SIGRTMIN + k;
#else
  (void)k;
  return 0;
#endif
}

int MaxCount() {
#ifdef SIGRTMIN
  return SIGRTMAX - SIGRTMIN;
#else
  return 64;
#endif
}

int ServeOnPty(const DevsimModel& model, int count, int bannerDelayMs, bool trace) {
  // Signals are taken by sigwait below; the device threads must not get them.
  sigset_t signals;
  sigemptyset(&signals);
  sigaddset(&signals, SIGINT);
  sigaddset(&signals, SIGTERM);
  sigaddset(&signals, SIGUSR1);
  for (int k = 1; k <= count; ++k) {
    if (RestartSignalOf(k) != 0) sigaddset(&signals, RestartSignalOf(k));
  }
  pthread_sigmask(SIG_BLOCK, &signals, nullptr);

  std::vector<std::unique_ptr<SimDevice>> devices;
  std::vector<std::string> paths;
  for (int k = 1; k <= count; ++k) {
    std::string slavePath, error;
    auto line = MakePtyLine(slavePath, error);
    if (!line) {
      std::cerr << "tolva-devsim: " << error << "\n";
      for (auto& device : devices) device->Stop();
      return 1;
    }
    devices.push_back(model.make(Traced(std::move(line), trace)));
    MakeDistinct(*devices.back(), k);
    paths.push_back(slavePath);
  }
  for (size_t i = 0; i < devices.size(); ++i) {
    SwitchOn(*devices[i], bannerDelayMs);
    std::cout << paths[i] << "\n";
  }
  std::cout << std::flush;
  if (count == 1) {
    std::cerr << "tolva-devsim: serving " << model.name << " on " << paths[0] << "; kill -USR1 " << getpid()
              << " switches it off and on (it announces its ready banner again)\n";
  } else {
    std::cerr << "tolva-devsim: serving " << count << " " << model.name << " devices; kill -USR1 " << getpid()
              << " switches them all off and on (each announces its ready banner again)";
    if (RestartSignalOf(1) != 0) std::cerr << ", kill -s RTMIN+k " << getpid() << " device k alone";
    std::cerr << ":\n";
    for (size_t i = 0; i < paths.size(); ++i) std::cerr << "  " << i + 1 << "  " << paths[i] << "\n";
  }

  for (;;) {
    int signal = 0;
    if (sigwait(&signals, &signal) != 0) break;
    if (signal == SIGUSR1) {
      for (auto& device : devices) device->PowerOn();
      continue;
    }
    int restarted = 0;
    for (int k = 1; k <= count && restarted == 0; ++k) {
      if (RestartSignalOf(k) != 0 && signal == RestartSignalOf(k)) restarted = k;
    }
    if (restarted == 0) break;
    devices[static_cast<size_t>(restarted - 1)]->PowerOn();
  }
  for (auto& device : devices) device->Stop();
  return 0;
}

int ServeOnVirtualCable(const DevsimModel& model, int bannerDelayMs, bool trace) {
  const std::string portName = "virtual:devsim-" + model.name;
  auto device = model.make(Traced(MakeVirtualLine(VirtualPortRegistry::Create(portName)), trace));
  BlockSerial port;
  port.Connect(portName);
  if (port.LastError() != 0) {
    std::cerr << "tolva-devsim: " << port.LastErrorText() << "\n";
    return 1;
  }
  SwitchOn(*device, bannerDelayMs);
  std::cout << portName << std::endl;
  std::string command;
  while (std::getline(std::cin, command)) {
    bool ok = false;
    const std::string answer = port.ATCommand(command, ok);
    std::cout << answer << (ok ? "" : "(no OK)\n") << std::flush;
  }
  device->Stop();
  return 0;
}

// The device a saved log describes; false (with one line on stderr) when the
// file cannot be read or holds no exchange.
bool ReplayModel(const std::string& path, bool timing, DevsimModel& model) {
  const InputFile input = ReadInputFile(path, kExchangeLogFileLimit);
  const std::string shownPath = TerminalText(path);
  if (!input.bytes) {
    std::cerr << "tolva-devsim: " << shownPath << ": " << input.reason << "\n";
    return false;
  }
  std::string log, reason;
  if (!ExchangeLogOf(*input.bytes, log, reason)) {
    std::cerr << "tolva-devsim: " << shownPath << ": " << reason << "\n";
    return false;
  }
  auto recording = std::make_shared<ExchangeRecording>(ReadExchangeLog(log));
  if (recording->exchanges.empty() && recording->banner.empty()) {
    std::cerr << "tolva-devsim: " << shownPath << ": no exchange in the log\n";
    return false;
  }
  if (recording->cutChunks != 0) {
    std::cerr << "tolva-devsim: " << recording->cutChunks
              << " answer(s) in the log were cut short when recorded; they are replayed as kept\n";
  }
  model.name = "replay";
  model.description = "the device of " + path;
  model.make = [recording, timing](std::unique_ptr<DeviceLine> line) -> std::unique_ptr<SimDevice> {
    ReplayOptions options;
    options.timing = timing;
    options.unseen = [](const std::string& command, bool binary) {
      std::cerr << "tolva-devsim: not in the log, " << (binary ? "not answered: " : "answered ERROR: ")
                << TerminalText(command) << std::endl;
    };
    return std::make_unique<ReplayDevice>(std::move(line), *recording, std::move(options));
  };
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  RegisterGenericDevsimModel();
  // ---- Device families register their models here, one line each. ----
  tolva::sim::RegisterSwitchDevsimModels();
  tolva::sim::RegisterG27DevsimModels();
  tolva::sim::RegisterG27XDevsimModels();
  tolva::sim::RegisterG14DevsimModels();
  tolva::sim::RegisterD246DevsimModels();
  tolva::sim::RegisterT75DevsimModels();
  tolva::sim::RegisterAssv030CoreDevsimModel();
  tolva::sim::RegisterAssv030FwDevsimModels();
  // ---- End of the families' registrations. ----

  CLI::App app{"Serves simulated devices: on pseudo-terminals (their paths are printed) or, with --virtual, "
               "one on an in-process cable fed from standard input"};
  std::string modelName;
  int bannerDelayMs = 0;
  bool virtualCable = false;
  bool list = false;
  app.footer(
      "Banner: a device on a pseudo-terminal sends its ready banner when it starts (after --banner-delay) and "
      "again whenever it gets SIGUSR1 (kill -USR1 PID; the pid is printed on standard error), as a real device "
      "does when switched off and on. "
      "With --count N each of the N devices has its own pseudo-terminal (the paths are printed one a line, "
      "device 1 first) and, from device 2 on, a serial number of its own (the model's, ending in the device's "
      "number); SIGUSR1 restarts them all, SIGRTMIN+k device k alone (kill -s RTMIN+2 PID restarts device 2). "
      "Ctrl+C ends it.\n"
      "Line formats: a Linux pseudo-terminal carries 8 data bits without parity only (the program refuses other "
      "formats on it), and tells the device the speed and the stop bits the program set; the simulated G14 and "
      "Enfora 1318 hear the program only at their own speed and stop bits. On --virtual every format is told.");
  app.add_option("MODEL", modelName, "the model to simulate (see --list)");
  app.add_option("--banner-delay", bannerDelayMs, "announce the banner this many ms after switching on");
  app.add_flag("--virtual", virtualCable, "serve on an in-process cable; commands typed on standard input");
  app.add_flag("--list", list, "name the models there are");
  int count = 1;
  app.add_option("--count", count, "serve this many devices of the model, each on its own pseudo-terminal")
      ->check(CLI::Range(1, MaxCount()));
  std::string replayPath;
  bool replayTiming = false;
  app.add_option("--replay", replayPath,
                 "be the device of a saved exchange log (the window's saved log, a --trace file of tolva-cli or "
                 "of tolva-devsim, or a support bundle): its banner, and each command's recorded answers in order")
      ->type_name("FILE");
  app.add_flag("--replay-timing", replayTiming, "with --replay: answer with the recorded delays");
  std::string tracePath;
  app.add_option("--trace", tracePath,
                 "write the device's side of every exchange to FILE (- for standard error), one entry a line")
      ->type_name("FILE");
  try {
    app.parse(argc, argv);
  } catch (const CLI::CallForHelp& help) {
    return app.exit(help);
  } catch (const CLI::ParseError& error) {
    app.exit(error);
    return kUsageError;
  }
  if (list) {
    ListModels();
    return 0;
  }
  DevsimModel replay;
  if (!replayPath.empty()) {
    if (!modelName.empty()) {
      std::cerr << "tolva-devsim: --replay takes no model: the log is the device\n";
      return kUsageError;
    }
    if (!ReplayModel(replayPath, replayTiming, replay)) return kUsageError;
  } else if (replayTiming) {
    std::cerr << "tolva-devsim: --replay-timing needs --replay FILE\n";
    return kUsageError;
  }
  if (modelName.empty() && replayPath.empty()) {
    std::cerr << "tolva-devsim: name a model (see --list)\n" << app.help();
    return kUsageError;
  }
  const DevsimModel* model = replayPath.empty() ? FindModel(modelName) : &replay;
  if (!model) {
    std::cerr << "tolva-devsim: no model '" << modelName << "' (see --list)\n";
    return kUsageError;
  }
  if (count > 1 && virtualCable) {
    std::cerr << "tolva-devsim: --virtual serves one device (standard input talks to it); drop --count\n";
    return kUsageError;
  }
  if (count > 1 && !tracePath.empty()) {
    // The exchange log has one line of time for the process and names no port.
    std::cerr << "tolva-devsim: --trace follows one device; start one tolva-devsim per traced device\n";
    return kUsageError;
  }
  std::string traceError;
  if (!tracePath.empty() && !StartTraceFile(tracePath, traceError)) {
    std::cerr << "tolva-devsim: " << traceError << "\n";
    return kUsageError;
  }
  const bool trace = !tracePath.empty();
  return virtualCable ? ServeOnVirtualCable(*model, bannerDelayMs, trace)
                      : ServeOnPty(*model, count, bannerDelayMs, trace);
}
