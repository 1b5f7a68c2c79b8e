// tolva-devsim: serves one simulated device for trying the program by hand.
//
//   tolva-devsim MODEL [--banner-delay MS]   device on a pseudo-terminal; prints the path to open
//   tolva-devsim MODEL --virtual             device on an in-process cable; commands typed on
//                                            standard input are exchanged with it
//   tolva-devsim --replay FILE               the device of a saved exchange log (or support bundle)
//   tolva-devsim --list                      the models there are
//
// On a pseudo-terminal the device serves until SIGINT or SIGTERM; SIGUSR1
// switches it off and on again (it announces its banner once more).

#include <signal.h>
#include <unistd.h>

#include <CLI/CLI.hpp>
#include <iostream>
#include <string>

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

int ServeOnPty(const DevsimModel& model, int bannerDelayMs, bool trace) {
  // Signals are taken by sigwait below; the device thread must not get them.
  sigset_t signals;
  sigemptyset(&signals);
  sigaddset(&signals, SIGINT);
  sigaddset(&signals, SIGTERM);
  sigaddset(&signals, SIGUSR1);
  pthread_sigmask(SIG_BLOCK, &signals, nullptr);

  std::string slavePath, error;
  auto line = MakePtyLine(slavePath, error);
  if (!line) {
    std::cerr << "tolva-devsim: " << error << "\n";
    return 1;
  }
  auto device = model.make(Traced(std::move(line), trace));
  SwitchOn(*device, bannerDelayMs);
  std::cout << slavePath << std::endl;
  std::cerr << "tolva-devsim: serving " << model.name << " on " << slavePath << "; kill -USR1 " << getpid()
            << " switches it off and on (it announces its ready banner again)\n";

  for (;;) {
    int signal = 0;
    if (sigwait(&signals, &signal) != 0) break;
    if (signal != SIGUSR1) break;
    device->PowerOn();
  }
  device->Stop();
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

  CLI::App app{"Serves one simulated device: on a pseudo-terminal (its path is printed) or, with --virtual, "
               "on an in-process cable fed from standard input"};
  std::string modelName;
  int bannerDelayMs = 0;
  bool virtualCable = false;
  bool list = false;
  app.footer(
      "Banner: a device on a pseudo-terminal sends its ready banner when it starts (after --banner-delay) and "
      "again whenever it gets SIGUSR1 (kill -USR1 PID; the pid is printed on standard error), as a real device "
      "does when switched off and on. "
      "Ctrl+C ends it.\n"
      "Line formats: a Linux pseudo-terminal carries 8 data bits without parity only (the program refuses other "
      "formats on it), and tells the device the speed and the stop bits the program set; the simulated G14 and "
      "Enfora 1318 hear the program only at their own speed and stop bits. On --virtual every format is told.");
  app.add_option("MODEL", modelName, "the model to simulate (see --list)");
  app.add_option("--banner-delay", bannerDelayMs, "announce the banner this many ms after switching on");
  app.add_flag("--virtual", virtualCable, "serve on an in-process cable; commands typed on standard input");
  app.add_flag("--list", list, "name the models there are");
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
  std::string traceError;
  if (!tracePath.empty() && !StartTraceFile(tracePath, traceError)) {
    std::cerr << "tolva-devsim: " << traceError << "\n";
    return kUsageError;
  }
  const bool trace = !tracePath.empty();
  return virtualCable ? ServeOnVirtualCable(*model, bannerDelayMs, trace) : ServeOnPty(*model, bannerDelayMs, trace);
}
