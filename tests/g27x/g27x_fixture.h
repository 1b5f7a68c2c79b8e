#pragma once
// A shell on an event loop, a simulated G27X on a virtual cable, and a panel
// stand-in that records the steps the operations run.

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "core/ops/event_loop.h"
#include "core/ops/shell.h"
#include "core/ops/time_seam.h"
#include "core/settings/presets.h"
#include "devices/g27x/panel_steps_g27x.h"
#include "devices/g27x/read_g27x.h"
#include "devices/g27x/write_g27x.h"
#include "sim/g27x/g27x_device.h"
#include "tests/support/device_line.h"

namespace tolva::g27x::test {

class RecordingView : public ShellView {
 public:
  void ShowStatusLine(const std::string& text) override { statuses.push_back(text); }
  void ShowProgressBar(int, int) override {}
  void StepProgressBar() override {}
  void QueueModelSwitch(int bannerCode) override { switchedTo = bannerCode; }
  void EndBannerWait() override {}

  std::string LastStatus() const { return statuses.empty() ? std::string() : statuses.back(); }
  std::vector<std::string> statuses;
  int switchedTo = -1;
};

class RecordingPanel : public G27XPanelSteps {
 public:
  void ClearPortControls() override { steps.push_back("ClearPortControls"); }
  void BeginOperation() override { steps.push_back("BeginOperation"); }
  void EndOperation() override { steps.push_back("EndOperation"); }
  void DisableWrite() override { steps.push_back("DisableWrite"); }
  void EnableWrite() override { steps.push_back("EnableWrite"); }
  void SetCurrentSettings(const TSettingsG27X& settings) override { current = settings; }
  void LockPortLists(int port) override { steps.push_back("LockPortLists " + std::to_string(port)); }
  void UnlockPortLists(int port) override { steps.push_back("UnlockPortLists " + std::to_string(port)); }
  void ShowPortSettings(int port) override { steps.push_back("ShowPortSettings " + std::to_string(port)); }
  void TakeReadResult(const TSettingsG27X& settings) override {
    current = settings;
    filled = true;
  }
  void DisablePortBox() override { steps.push_back("DisablePortBox"); }
  void DisableNetworkBox() override { steps.push_back("DisableNetworkBox"); }
  void ClearChangeMarks() override { steps.push_back("ClearChangeMarks"); }

  bool Did(const std::string& step) const { return std::find(steps.begin(), steps.end(), step) != steps.end(); }
  std::vector<std::string> steps;
  TSettingsG27X current;
  bool filled = false;
};

class G27XLink : public ::testing::Test {
 protected:
  void SetUp() override {
    FillPresetTable();
    SetPauseScalePercent(5);
    SetG27XVersion({0, 0, 0, 0});
    cable_ = VirtualPortRegistry::Create(kPort);
    shell_.Link().SetPortName(kPort);
  }
  void TearDown() override {
    if (running && !done) EndRunning();
    if (device) device->Stop();
    SetPauseScalePercent(100);
    VirtualPortRegistry::Remove(kPort);
  }

  sim::SimG27X& MakeDevice(int sims = 2, const std::string& version = sim::G27XFirmware::kNewer) {
    device = std::make_unique<sim::SimG27X>(sim::MakeVirtualLine(cable_), sims, version);
    device->Start();
    return *device;
  }

  // Starts a read that waits for the banner (the device announces itself a
  // moment later) and runs the loop until the read has reported success or ended.
  void StartRead(bool keepLink = true) {
    ReadOptions options;
    options.keepLink = keepLink;
    auto* read = new TReadConfG27XThread(shell_, panel, options);
    read->onDone = [this] { done = true; };
    running = read;
    done = false;
    read->Start();
    tolva::testing::SwitchOnUntil(*device, loop_, [this] { return done || !device->Commands().empty(); }, 300);
    loop_.RunUntil([this] { return done || view.LastStatus() == "Чтение конфигурации завершено успешно"; }, 30000);
  }

  void ReadToEnd() {
    StartRead(false);
    ASSERT_TRUE(loop_.RunUntil([this] { return done; }, 20000));
    running = nullptr;
  }

  void EndRunning() {
    if (!done && running) running->Terminate();
    ASSERT_TRUE(loop_.RunUntil([this] { return done; }, 15000));
    running = nullptr;
  }

  void RunWrite(const WriteInput& input) {
    auto* write = new TWriteConfG27XThread(shell_, panel, input);
    write->onDone = [this] { done = true; };
    done = false;
    write->Start();
    ASSERT_TRUE(loop_.RunUntil([this] { return done; }, 20000));
  }

  bool Sent(const std::string& command) const {
    auto all = device->Commands();
    return std::find(all.begin(), all.end(), command) != all.end();
  }

  static constexpr const char* kPort = "virtual:test-g27x";
  EventLoop loop_;
  RecordingView view;
  Shell shell_{loop_, view};
  std::shared_ptr<VirtualCable> cable_;
  std::unique_ptr<sim::SimG27X> device;
  RecordingPanel panel;
  Worker* running = nullptr;
  bool done = false;
};

}  // namespace tolva::g27x::test
