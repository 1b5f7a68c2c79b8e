// Every built family's operations against its simulated device with each
// fault of a hostile line: the operation ends within a bound, shows a status
// line, closes the port, unlocks its panel and never reports success.

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <iostream>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "core/link/model_codes.h"
#include "core/ops/event_loop.h"
#include "core/ops/shell.h"
#include "core/ops/time_seam.h"
#include "core/serial/manual_clock.h"
#include "core/serial/terminal_text.h"
#include "core/serial/virtual_port.h"
#include "core/settings/presets.h"
#include "devices/assv030/read_assv030.h"
#include "devices/assv030/write_assv030.h"
#include "devices/d246/console_panel_steps.h"
#include "devices/d246/console_worker.h"
#include "devices/g14/assv30fw_plain_panel.h"
#include "devices/g14/g14_plain_panel.h"
#include "devices/g14/read_conf_assv30fw_thread.h"
#include "devices/g14/read_conf_g14_thread.h"
#include "devices/g14/write_conf_assv30fw_thread.h"
#include "devices/g27/panel_steps_g27.h"
#include "devices/g27/read_g27.h"
#include "devices/g27/write_g27.h"
#include "devices/g27x/read_g27x.h"
#include "devices/g27x/write_g27x.h"
#include "devices/switch/switch_operations.h"
#include "devices/t75/read_t75.h"
#include "devices/t75/write_t75.h"
#include "sim/assv030/assv030_core_device.h"
#include "sim/assv030/assv030_firmware_device.h"
#include "sim/d246/console_device.h"
#include "sim/g14/g14_modem.h"
#include "sim/g27/g27_device.h"
#include "sim/g27x/g27x_device.h"
#include "sim/switch/switch_device.h"
#include "sim/t75/t75_device.h"
#include "tests/support/device_line.h"

namespace tolva {
namespace {

using namespace std::string_literals;

// ---- The window and the panels, reduced to what the checks look at.

class RecordingView : public ShellView {
 public:
  // Keeps every status line in order. The test checks only the last one, which is what the
  // operation leaves shown at its end.
  void ShowStatusLine(const std::string& text) override { statuses.push_back(text); }
  void ShowProgressBar(int, int) override {}
  void StepProgressBar() override {}
  void QueueModelSwitch(int) override {}
  void EndBannerWait() override {}
  std::vector<std::string> statuses;
};

// Counts the panel's unlocking step.
struct Unlocks {
  // Raised by each panel's EndOperation override. The test expects exactly 1, meaning the panel
  // was unlocked once and only once.
  int count = 0;
};

// Every step is a no-op except EndOperation, which counts the unlock. The other panels below
// follow the same pattern for their families.
class G27Panel : public g27::G27PanelSteps, public Unlocks {
 public:
  void ClearPortControls() override {}
  void BeginOperation() override {}
  void EndOperation() override { ++count; }
  void DisableWrite() override {}
  void SetCurrentSettings(const g27::TSettingsG27&) override {}
  void LockPortLists(int) override {}
  void UnlockPortLists(int) override {}
  void ShowPortSettings(int) override {}
  void TakeReadResult(const g27::TSettingsG27&, int) override {}
  void DisablePortBox() override {}
  void DisableNetworkBox() override {}
  void ClearChangeMarks() override {}
};

class G27XPanel : public g27x::G27XPanelSteps, public Unlocks {
 public:
  void ClearPortControls() override {}
  void BeginOperation() override {}
  void EndOperation() override { ++count; }
  void DisableWrite() override {}
  void EnableWrite() override {}
  void SetCurrentSettings(const g27x::TSettingsG27X&) override {}
  void LockPortLists(int) override {}
  void UnlockPortLists(int) override {}
  void ShowPortSettings(int) override {}
  void TakeReadResult(const g27x::TSettingsG27X&, const g27x::VersionNumbers&) override {}
  void DisablePortBox() override {}
  void DisableNetworkBox() override {}
  void ClearChangeMarks() override {}
};

class T75Panel : public t75::T75PanelSteps, public Unlocks {
 public:
  void ResetEditedSettings() override {}
  void BeginOperation() override {}
  void EndOperation() override { ++count; }
  void DisableWrite() override {}
  void TakePortSettings(const t75::TSettingsT75&) override {}
  void TakeReadResult(const t75::TSettingsT75&) override {}
  void DisablePortBox() override {}
  void DisableNetworkBox() override {}
  void ClearChangeMarks() override {}
};

// Only EndOperation is overridden here; the plain G14 panel supplies the other steps.
class G14Panel : public G14PlainPanel, public Unlocks {
 public:
  void EndOperation() override { ++count; }
};

class Assv030Panel : public assv030::Assv030PanelSteps, public Unlocks {
 public:
  void ResetRecords() override {}
  void BeginOperation() override {}
  void EndOperation() override { ++count; }
  void DisableWrite() override {}
  void TakePortSettings(const assv030::TSettingsASSV30&, bool) override {}
  void TakeReadResult(const assv030::TSettingsASSV30&) override {}
  void DisablePortBox() override {}
  void DisableNetworkBox() override {}
  void ClearChangeMarks() override {}
};

// The G14 panel as the firmware-mode ASSV030 operations drive it.
class Assv30FwPanel : public Assv30FwPlainPanel, public Unlocks {
 public:
  void EndOperation() override { ++count; }
};

class SwitchPanel : public s54::SwitchPanelSteps, public Unlocks {
 public:
  void SetPortSettings(int, const s54::SwitchPortSettings&) override {}
  void ApplyPortSettings() override {}
  void EndOperation() override { ++count; }
};

class ConsolePanel : public d246::ConsolePanelSteps, public Unlocks {
 public:
  void StoreConfig(const d246::TConfigD246&) override {}
  void FillPanel() override {}
  void ShowSysLog() override {}
  void EndOperation() override { ++count; }
  void ReopenAbonentDialog() override {}
};

// ---- The families' operations.

struct Operation {
  // Created with new by the family's start function, then started and watched through onDone.
  Worker* worker = nullptr;
  // Shared so the panel, which the worker holds by reference, outlives the operation for the final
  // count check.
  std::shared_ptr<Unlocks> panel;
};

struct Family {
  const char* name;
  Model model;
  // Builds the family's simulated device on the virtual line it is given.
  std::function<std::unique_ptr<sim::SimDevice>(std::unique_ptr<sim::DeviceLine>)> device;
  // Switched on before the operation starts (a write to a modem a read left in
  // its configuration mode, whose banner that read has seen: detectedBefore).
  bool onBeforehand;
  int detectedBefore;
  // Switched on while the operation waits for its banner.
  bool switchedOnDuring;
  // Builds the worker and its panel against the shell, without starting it.
  std::function<Operation(Shell&)> start;
};

template <class Panel, class Make>
Operation Start(Make make) {
  // The panel is created before the worker so the worker can be constructed with a reference to
  // it.
  auto panel = std::make_shared<Panel>();
  return {make(*panel), panel};
}

std::unique_ptr<sim::SimDevice> G27Device(std::unique_ptr<sim::DeviceLine> line) {
  return std::make_unique<sim::SimG27>(std::move(line), sim::G27Model::G27, "5.3.4724.30000");
}

std::unique_ptr<sim::SimDevice> G27XDevice(std::unique_ptr<sim::DeviceLine> line) {
  return std::make_unique<sim::SimG27X>(std::move(line), 2, sim::G27XFirmware::kNewer);
}

std::unique_ptr<sim::SimDevice> T75Device(std::unique_ptr<sim::DeviceLine> line) {
  return std::make_unique<sim::SimT75>(std::move(line), sim::T75Model::T75);
}

std::unique_ptr<sim::SimDevice> Assv030Device(std::unique_ptr<sim::DeviceLine> line) {
  return std::make_unique<sim::SimAssv030Core>(std::move(line));
}

std::unique_ptr<sim::SimDevice> Assv030FwDevice(std::unique_ptr<sim::DeviceLine> line) {
  return std::make_unique<sim::SimAssv030Firmware>(std::move(line));
}

// Writes start with the device already on and the detected banner set, as after a read. Reads are
// switched on while they wait. G14Read, SwitchRead and D246Read set neither flag, so for these
// rows the test calls neither PowerOn nor SwitchOnUntil.
const Family kFamilies[] = {
    {"G27Read", Model::G27, G27Device, false, banner::kNone, true,
     [](Shell& shell) {
       return Start<G27Panel>([&](G27Panel& panel) {
         g27::ReadOptions options;
         options.keepLink = false;
         return new g27::TReadConfG27newThread(shell, panel, options);
       });
     }},
    {"G27Write", Model::G27, G27Device, true, banner::kG27, false,
     [](Shell& shell) {
       return Start<G27Panel>([&](G27Panel& panel) {
         g27::WriteInput input;
         input.edited.Apn = "new.apn";
         input.flags[g27::kFlagApn] = true;
         return new g27::TWriteConfG27newThread(shell, panel, input);
       });
     }},
    {"G27XRead", Model::G27X, G27XDevice, false, banner::kNone, true,
     [](Shell& shell) {
       return Start<G27XPanel>([&](G27XPanel& panel) {
         g27x::ReadOptions options;
         options.keepLink = false;
         return new g27x::TReadConfG27XThread(shell, panel, options);
       });
     }},
    {"G27XWrite", Model::G27X, G27XDevice, true, banner::kG27X, false,
     [](Shell& shell) {
       return Start<G27XPanel>([&](G27XPanel& panel) {
         g27x::WriteInput input;
         // The -1 and the KeepAlive flag confine the write to the keep-alive field.
         input.edited.DevModeIndex = -1;
         input.edited.KeepAlive = "45";
         input.flags[g27x::kFlagKeepAlive] = true;
         return new g27x::TWriteConfG27XThread(shell, panel, input);
       });
     }},
    {"T75Read", Model::T75, T75Device, false, banner::kNone, true,
     [](Shell& shell) {
       return Start<T75Panel>([&](T75Panel& panel) {
         t75::ReadOptions options;
         options.keepLink = false;
         return new t75::TReadConfT75Thread(shell, panel, options);
       });
     }},
    {"T75Write", Model::T75, T75Device, true, banner::kT75, false,
     [](Shell& shell) {
       return Start<T75Panel>([&](T75Panel& panel) {
         t75::WriteInput input;
         input.edited.Power = -5;
         input.flags.PowerChanged = true;
         return new t75::TWriteConfT75Thread(shell, panel, input);
       });
     }},
    {"G14Read", Model::G14,
     [](std::unique_ptr<sim::DeviceLine> line) -> std::unique_ptr<sim::SimDevice> {
       return std::make_unique<sim::SimG14Modem>(std::move(line), sim::ModemKind::G14);
     },
     false, banner::kNone, false,
     [](Shell& shell) {
       return Start<G14Panel>([&](G14Panel& panel) { return new TReadConfG14Thread(shell, panel); });
     }},
    {"Assv030Read", Model::Assv030, Assv030Device, false, banner::kNone, true,
     [](Shell& shell) {
       return Start<Assv030Panel>([&](Assv030Panel& panel) {
         assv030::ReadOptions options;
         options.keepLink = false;
         return new assv030::TReadConfAssv30Thread(shell, panel, options);
       });
     }},
    {"Assv030Write", Model::Assv030, Assv030Device, true, banner::kAssv030, false,
     [](Shell& shell) {
       return Start<Assv030Panel>([&](Assv030Panel& panel) {
         assv030::WriteInput input;
         input.edited.KeepAlive = "45";
         input.flags.KeepAliveChanged = true;
         return new assv030::TWriteConfAssv30Thread(shell, panel, input);
       });
     }},
    // The firmware mode answers with the generic banner, read through the G14 panel.
    {"Assv030FwRead", Model::Assv030Firmware, Assv030FwDevice, false, banner::kNone, true,
     [](Shell& shell) {
       return Start<Assv30FwPanel>(
           [&](Assv30FwPanel& panel) { return new TReadConfAssv30FwThread(shell, panel, panel); });
     }},
    {"Assv030FwWrite", Model::Assv030Firmware, Assv030FwDevice, true, banner::kOtherReady, false,
     [](Shell& shell) {
       return Start<Assv30FwPanel>([&](Assv30FwPanel& panel) {
         Assv30FwWriteInput input;
         input.Choice = {7, 0, 1, 1};  // 38400 7O2
         return new TWriteConfAssv30FwThread(shell, panel, panel, input);
       });
     }},
    {"SwitchRead", Model::S54,
     [](std::unique_ptr<sim::DeviceLine> line) -> std::unique_ptr<sim::SimDevice> {
       return std::make_unique<sim::SimSwitch>(std::move(line));
     },
     false, banner::kNone, false,
     [](Shell& shell) {
       // The 56 is handed unchanged to the S54 read thread.
       return Start<SwitchPanel>([&](SwitchPanel& panel) { return new s54::TReadConfS54Thread(shell, panel, 56); });
     }},
    {"D246Read", Model::D246,
     [](std::unique_ptr<sim::DeviceLine> line) -> std::unique_ptr<sim::SimDevice> {
       return std::make_unique<sim::ConsoleDevice>(std::move(line));
     },
     false, banner::kNone, false,
     [](Shell& shell) {
       return Start<ConsolePanel>([&](ConsolePanel& panel) { return new d246::TReadConfD246Thread(shell, panel); });
     }},
};

// ---- The faults.

struct Fault {
  const char* name;
  sim::Faults faults;
};

// Starts from a default Faults and lets the lambda set only the fields its fault needs.
sim::Faults With(const std::function<void(sim::Faults&)>& set) {
  sim::Faults faults;
  set(faults);
  return faults;
}

// The s suffix keeps the embedded zero bytes; built from a plain char pointer, the string would
// stop at the first one.
const std::string kZeroGarbage = "\0\xff\x01garbage\0\r\n\0OK\0\r\n\x7f"s;

// Seven faults. Crossed with the thirteen families in kFamilies, they make 91 rows.
const Fault kFaults[] = {
    {"HangUpMidAnswer", With([](sim::Faults& f) { f.hangUpAfterBytes = 16; })},
    // Each byte well inside the time-out for one byte, the whole answer well past the answer's.
    {"SlowDrip", With([](sim::Faults& f) { f.answerDripMs = 1500; })},
    {"GarbageWithZeroBytes", With([](sim::Faults& f) {
       // Again the s suffix, so all three bytes, zeros included, come before the answer.
       f.garbageBefore = "\0\0\xfe"s;
       f.answerInstead = kZeroGarbage;
     })},
    {"EndlessTextFast", With([](sim::Faults& f) {
       f.endlessEveryMs = 1;
       // 512 bytes every millisecond, to flood any reader that waits for an end of line.
       f.endlessPiece = std::string(512, 'A');
     })},
    {"EndlessTextSlow", With([](sim::Faults& f) {
       f.endlessEveryMs = 100;
       f.endlessPiece = "0123456789";
     })},
    {"Silence", With([](sim::Faults& f) { f.silent = true; })},
    {"SilenceAfterTheBanner", With([](sim::Faults& f) { f.silentAfterBanner = true; })},
};

// ---- The matrix.

struct Row {
  const Family* family;
  const Fault* fault;
};

// Lets gtest print a row readably as family/fault in failure messages.
void PrintTo(const Row& row, std::ostream* os) { *os << row.family->name << "/" << row.fault->name; }

// Family-major cross product. The pointers refer to the static tables, so they stay valid for the
// whole run.
std::vector<Row> AllRows() {
  std::vector<Row> rows;
  for (const Family& family : kFamilies) {
    for (const Fault& fault : kFaults) rows.push_back({&family, &fault});
  }
  return rows;
}

// Rows whose fault the program does not yet bound, with the reason; each is
// reported and waits for its mending in the layer that owns it.
const std::map<std::string, std::string> kKnownUnbounded = {};

// Generous: the longest row waits out an answer's whole deadline once; the
// sanitizers slow the program, not the device's clock.
constexpr int kBoundMs = 150000;

// One row per instance. Each gets its own port, cable, event loop, shell and device.
class FaultMatrix : public ::testing::TestWithParam<Row> {
 protected:
  // Virtual time for everything on the cable; first, so it outlives every thread below.
  ManualClockScope manualClock_;

  void SetUp() override {
    // FillPresetTable runs before each row, since each row reads against the presets.
    FillPresetTable();  // the ASSV030 read matches the port it reads against the presets
    // The test name makes the port name unique per row, so no two rows share a cable in the
    // registry.
    portName_ = std::string("virtual:faults-") + ::testing::UnitTest::GetInstance()->current_test_info()->name();
    cable_ = VirtualPortRegistry::Create(portName_);
    shell_.Link().SetPortName(portName_);
  }
  void TearDown() override {
    // The device is stopped before its port leaves the registry, so its thread no longer uses the
    // cable.
    if (device_) device_->Stop();
    VirtualPortRegistry::Remove(portName_);
  }

  std::string portName_;
  std::shared_ptr<VirtualCable> cable_;
  // Declaration order matters: shell_ is built from loop_ and view_, so they must come first.
  // device_ comes last and is destroyed first.
  EventLoop loop_;
  RecordingView view_;
  Shell shell_{loop_, view_};
  std::unique_ptr<sim::SimDevice> device_;
};

TEST_P(FaultMatrix, EndsInTimeWithAStatusLineThePortClosedAndNoSuccess) {
  const Family& family = *GetParam().family;
  // Uses the same family_fault form as the generated test names, so keys in kKnownUnbounded match
  // what the test list shows.
  const std::string row = std::string(family.name) + "_" + GetParam().fault->name;
  if (const auto known = kKnownUnbounded.find(row); known != kKnownUnbounded.end()) GTEST_SKIP() << known->second;
  shell_.SetSelectedModel(family.model);
  // The device talks on the same cable that the shell's port name selects.
  device_ = family.device(sim::MakeVirtualLine(cable_));
  device_->Start();
  if (family.onBeforehand) {
    // The device is powered on and must announce itself within 5000 ms, before any fault applies,
    // so the starting state is healthy.
    device_->PowerOn();
    ASSERT_TRUE(device_->WaitUntilAnnounced(5000));
  }
  // Tells the link which banner an earlier read would have seen; reads start from banner::kNone.
  shell_.Link().SetDetectedModel(family.detectedBefore);
  // Faults are set after power-on, so they hit the operation and not the announcement.
  device_->SetFaults(GetParam().fault->faults);

  Operation operation = family.start(shell_);
  operation.worker->bannerAttempts = 15;  // about 3 s of waiting for a banner that never comes
  bool done = false;
  bool succeeded = false;
  // Copied into a local so the onDone lambda captures a plain pointer rather than the Operation.
  Worker* worker = operation.worker;
  // Runs when the operation ends. It records the worker's own verdict at that moment and stops the
  // loop wait below.
  worker->onDone = [&] {
    succeeded = worker->Succeeded();
    done = true;
  };
  const tolva::testing::Stopwatch watch;
  worker->Start();
  if (family.switchedOnDuring) {
    // Heard once the operation sends something (or it has ended without).
    tolva::testing::SwitchOnUntil(*device_, loop_, [&] { return done || device_->BytesReceived() > 0; }, 300);
  }
  // Runs the event loop until onDone has fired or kBoundMs have passed.
  const bool endedInTime = loop_.RunUntil([&] { return done; }, kBoundMs);
  if (!endedInTime) {
    // Ends it anyway, so that nothing outlives the test.
    worker->Terminate();
    // A terminated worker still gets up to 60 s to reach onDone. That happens before the
    // assertion, so a failing row leaves no thread running.
    loop_.RunUntil([&] { return done; }, 60000);
  }
  ASSERT_TRUE(endedInTime) << "still running after " << kBoundMs << " ms";
  // onDone can fire before the shell drops the worker, so the worker's removal is awaited
  // separately, polling every 10 ms.
  ASSERT_TRUE(loop_.RunUntil([&] { return !shell_.HasWorkers(); }, 10000, /*pollMs=*/10)) << "the worker lingers";
  const long long elapsed = watch.ElapsedMs();

  // Every fault in the table must end in failure, whatever the family.
  EXPECT_FALSE(succeeded);
  ASSERT_FALSE(view_.statuses.empty());
  EXPECT_NE(view_.statuses.back(), "") << "no status line at the end";
  // Readable: valid UTF-8 without control characters (no raw device bytes).
  EXPECT_EQ(TerminalText(view_.statuses.back()), view_.statuses.back()) << "the status line holds raw bytes";
  // Checked on the cable from the PC side, after the worker has gone.
  EXPECT_FALSE(cable_->PcOpen()) << "the port stays open";
  EXPECT_EQ(operation.panel->count, 1) << "the panel was not unlocked once";
  // The elapsed time goes into the test's recorded properties as well as onto the console.
  RecordProperty("elapsed_ms", std::to_string(elapsed));
  std::cout << "  ended in " << elapsed << " ms: " << view_.statuses.back() << "\n";
}

INSTANTIATE_TEST_SUITE_P(Rows, FaultMatrix, ::testing::ValuesIn(AllRows()),
                         [](const ::testing::TestParamInfo<Row>& info) {
                           // Joined with an underscore because gtest parameter names may hold only
                           // letters, digits and underscores; PrintTo uses a slash instead.
                           return std::string(info.param.family->name) + "_" + info.param.fault->name;
                         });

}  // namespace
}  // namespace tolva
