#pragma once
// A shell on an event loop, a simulated ASSV030 in its core mode on a virtual
// cable, and a panel stand-in that records the steps the operations run.

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "core/ops/event_loop.h"
#include "core/ops/shell.h"
#include "core/ops/time_seam.h"
#include "core/settings/presets.h"
#include "devices/assv030/panel_steps_assv030.h"
#include "devices/assv030/read_assv030.h"
#include "devices/assv030/write_assv030.h"
#include "sim/assv030/assv030_core_device.h"
#include "tests/support/device_line.h"

namespace tolva::assv030::test {

class RecordingView : public ShellView {
 public:
  void ShowStatusLine(const std::string& text) override { statuses.push_back(text); }
  void ShowProgressBar(int maximum, int position) override { progress.emplace_back(maximum, position); }
  void StepProgressBar() override {}
  void QueueModelSwitch(int bannerCode) override { switchedTo = bannerCode; }

  std::string LastStatus() const { return statuses.empty() ? std::string() : statuses.back(); }
  bool Showed(const std::string& text) const {
    return std::find(statuses.begin(), statuses.end(), text) != statuses.end();
  }
  std::vector<std::string> statuses;
  std::vector<std::pair<int, int>> progress;
  int switchedTo = -1;
};

class RecordingPanel : public Assv030PanelSteps {
 public:
  void ResetRecords() override { steps.push_back("ResetRecords"); }
  void BeginOperation() override { steps.push_back("BeginOperation"); }
  void EndOperation() override { steps.push_back("EndOperation"); }
  void DisableWrite() override { steps.push_back("DisableWrite"); }
  void TakePortSettings(const TSettingsASSV30& settings, bool presetMatched) override {
    port = settings;
    portLocked = presetMatched;
    steps.push_back("TakePortSettings");
  }
  void TakeReadResult(const TSettingsASSV30& settings) override {
    current = settings;
    filled = true;
  }
  void DisablePortBox() override { steps.push_back("DisablePortBox"); }
  void DisableNetworkBox() override { steps.push_back("DisableNetworkBox"); }

  bool Did(const std::string& step) const { return std::find(steps.begin(), steps.end(), step) != steps.end(); }
  std::vector<std::string> steps;
  TSettingsASSV30 port;
  bool portLocked = false;
  TSettingsASSV30 current;
  bool filled = false;
};

class Assv030Link : public ::testing::Test {
 protected:
  void SetUp() override {
    FillPresetTable();
    SetPauseScalePercent(5);
    cable_ = VirtualPortRegistry::Create(kPort);
    shell_.Link().SetPortName(kPort);
  }
  void TearDown() override {
    if (running && !done) EndRunning();
    if (device) device->Stop();
    SetPauseScalePercent(100);
    VirtualPortRegistry::Remove(kPort);
  }

  sim::SimAssv030Core& MakeDevice() {
    device = std::make_unique<sim::SimAssv030Core>(sim::MakeVirtualLine(cable_));
    device->Start();
    return *device;
  }

  // Starts a read (the adapter announces itself a moment later) and runs the
  // loop until the read has reported success or has ended.
  void StartRead(bool keepLink = true, Model selected = Model::Assv030) {
    shell_.SetSelectedModel(selected);
    ReadOptions options;
    options.keepLink = keepLink;
    auto* read = new TReadConfAssv30Thread(shell_, panel, options);
    read->onDone = [this] { done = true; };
    running = read;
    done = false;
    read->Start();
    tolva::testing::SwitchOnUntil(*device, loop_, [this] { return done || !device->Commands().empty(); }, 300);
    loop_.RunUntil([this] { return done || view.LastStatus() == "Чтение конфигурации завершено успешно"; }, 20000);
  }

  void EndRunning() {
    if (!done && running) running->Terminate();
    ASSERT_TRUE(loop_.RunUntil([this] { return done; }, 15000));
    running = nullptr;
  }

  void ReadToEnd(Model selected = Model::Assv030) {
    StartRead(false, selected);
    ASSERT_TRUE(loop_.RunUntil([this] { return done; }, 15000));
    running = nullptr;
  }

  void RunWrite(const WriteInput& input) {
    auto* write = new TWriteConfAssv30Thread(shell_, panel, input);
    write->onDone = [this] { done = true; };
    done = false;
    write->Start();
    ASSERT_TRUE(loop_.RunUntil([this] { return done; }, 20000));
  }

  static constexpr const char* kPort = "virtual:test-assv030";
  EventLoop loop_;
  RecordingView view;
  Shell shell_{loop_, view};
  std::shared_ptr<VirtualCable> cable_;
  std::unique_ptr<sim::SimAssv030Core> device;
  RecordingPanel panel;
  Worker* running = nullptr;
  bool done = false;
};

}  // namespace tolva::assv030::test
