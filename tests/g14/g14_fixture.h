#pragma once
// A simulated G14 or Enfora 1318 on a virtual cable, a shell whose window
// records what it is shown, and a plain panel holding the operations' state.

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "core/link/model_codes.h"
#include "core/serial/manual_clock.h"
#include "core/serial/virtual_port.h"
#include "core/ops/shell.h"
#include "devices/g14/g14_plain_panel.h"
#include "devices/g14/read_conf_g14_thread.h"
#include "devices/g14/test_signal_g14_thread.h"
#include "devices/g14/write_conf_g14_thread.h"
#include "core/ops/event_loop.h"
#include "core/ops/time_seam.h"
#include "sim/g14/g14_modem.h"

namespace tolva::g14test {

class RecordingView : public ShellView {
 public:
  void ShowStatusLine(const std::string& text) override { statuses.push_back(text); }
  void ShowProgressBar(int maximum, int position) override {
    barBefore.emplace_back(progressMax, progressPosition);
    progressMax = maximum;
    progressPosition = std::min(position, maximum);
  }
  void StepProgressBar() override {
    if (progressPosition < progressMax) ++progressPosition;
  }
  void QueueModelSwitch(int) override {}
  void EndBannerWait() override { ++waitDialogCloses; }

  std::string LastStatus() const { return statuses.empty() ? std::string() : statuses.back(); }
  bool Showed(const std::string& text) const {
    return std::find(statuses.begin(), statuses.end(), text) != statuses.end();
  }
  std::vector<std::string> statuses;
  // The bar as it stood before each explicit setting.
  std::vector<std::pair<int, int>> barBefore;
  int progressMax = -1;
  int progressPosition = -1;
  int waitDialogCloses = 0;
};

inline DefaultProfileRecord TestProfile() {
  DefaultProfileRecord profile;
  profile.word = "tolva";
  profile.apn = "TOLVA.DV";
  profile.keepAlive = "30";
  profile.server1 = "010.000.005.077";
  profile.server2 = "092.050.004.001";
  profile.tcpPort = "6502";
  return profile;
}

class G14Test : public ::testing::Test {
 protected:
  // Virtual time for everything on the cable; first, so it outlives every thread below.
  std::optional<ManualClockScope> manualClock_{std::in_place};
  // For a modem on a pseudo-terminal, before it starts: its thread polls a
  // real descriptor, so the test keeps real time, with the pauses scaled down.
  void UseRealTime() {
    manualClock_.reset();
    SetPauseScalePercent(1);
  }

  void SetUp() override {
    portName_ = std::string("virtual:g14-") + ::testing::UnitTest::GetInstance()->current_test_info()->name();
    cable_ = VirtualPortRegistry::Create(portName_);
    shell_.Link().SetPortName(portName_);
    shell_.SetProfile(TestProfile());
    shell_.SetSelectedModel(Model::G14);
  }
  void TearDown() override {
    modem_.reset();
    VirtualPortRegistry::Remove(portName_);
    SetPauseScalePercent(100);
  }

  sim::SimG14Modem& Connect(sim::ModemKind kind) {
    auto modem = std::make_unique<sim::SimG14Modem>(sim::MakeVirtualLine(cable_), kind);
    sim::SimG14Modem& attached = *modem;
    Attach(std::move(modem));
    return attached;
  }
  void Attach(std::unique_ptr<sim::G14Behaviour> modem) {
    modem_ = std::move(modem);
    modem_->Start();
  }

  // Starts the worker and runs the loop until its end notification has run.
  void RunToEnd(Worker* worker, int timeoutMs = 60000) {
    bool done = false;
    worker->onDone = [&] { done = true; };
    worker->Start();
    ASSERT_TRUE(loop_.RunUntil([&] { return done; }, timeoutMs)) << "the operation did not end";
    WaitUntilGone();
  }
  // The worker's thread still frees the worker after its end notification;
  // the shell must not be torn down before it has.
  void WaitUntilGone() {
    // The thread leaves the live list after its end notification, without a post: poll.
    ASSERT_TRUE(loop_.RunUntil([&] { return !shell_.HasWorkers(); }, 5000, /*pollMs=*/10))
        << "the worker thread lingers";
  }
  void Read() { RunToEnd(new TReadConfG14Thread(shell_, panel_)); }
  void Write(const G14PortChoice& choice, int modemState) {
    G14WriteInput input;
    input.Choice = choice;
    input.ModemState = modemState;
    input.ReadSettings = panel_.state.ReadSettings;
    RunToEnd(new TWriteConfG14Thread(shell_, panel_, input));
  }
  // The commands the modem heard, without the format probes.
  std::vector<std::string> ScriptCommands() const {
    std::vector<std::string> commands = modem_->Commands();
    std::erase(commands, "AT+IPR?");
    return commands;
  }

  EventLoop loop_;
  RecordingView view_;
  Shell shell_{loop_, view_};
  G14PlainPanel panel_;
  std::string portName_;
  std::shared_ptr<VirtualCable> cable_;
  std::unique_ptr<sim::G14Behaviour> modem_;  // a SimG14Modem, or a test's own Simulated modem
};

}  // namespace tolva::g14test
