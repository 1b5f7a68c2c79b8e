#pragma once
// A shell on an event loop, a simulated T75 on a virtual cable, and a panel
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
#include "devices/t75/panel_steps_t75.h"
#include "devices/t75/read_t75.h"
#include "devices/t75/write_t75.h"
#include "sim/t75/t75_device.h"
#include "tests/support/device_line.h"

namespace tolva::t75::test {

class RecordingView : public ShellView {
 public:
  void ShowStatusLine(const std::string& text) override { statuses.push_back(text); }
  void ShowProgressBar(int, int) override {}
  void StepProgressBar() override {}
  void QueueModelSwitch(int bannerCode) override { switchedTo = bannerCode; }

  std::string LastStatus() const { return statuses.empty() ? std::string() : statuses.back(); }
  bool Showed(const std::string& text) const {
    return std::find(statuses.begin(), statuses.end(), text) != statuses.end();
  }
  std::vector<std::string> statuses;
  int switchedTo = -1;
};

class RecordingPanel : public T75PanelSteps {
 public:
  void ResetEditedSettings() override { steps.push_back("ResetEditedSettings"); }
  void BeginOperation() override { steps.push_back("BeginOperation"); }
  void EndOperation() override { steps.push_back("EndOperation"); }
  void DisableWrite() override { steps.push_back("DisableWrite"); }
  void TakePortSettings(const TSettingsT75& settings) override {
    port = settings;
    steps.push_back("TakePortSettings");
  }
  void TakeReadResult(const TSettingsT75& settings) override {
    current = settings;
    filled = true;
  }
  void DisablePortBox() override { steps.push_back("DisablePortBox"); }
  void DisableNetworkBox() override { steps.push_back("DisableNetworkBox"); }
  void ClearChangeMarks() override { steps.push_back("ClearChangeMarks"); }

  bool Did(const std::string& step) const { return std::find(steps.begin(), steps.end(), step) != steps.end(); }
  std::vector<std::string> steps;
  TSettingsT75 port;
  TSettingsT75 current;
  bool filled = false;
};

class T75Link : public ::testing::Test {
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

  sim::SimT75& MakeDevice(sim::T75Model model = sim::T75Model::T75) {
    device = std::make_unique<sim::SimT75>(sim::MakeVirtualLine(cable_), model);
    device->Start();
    return *device;
  }

  // Starts a read (the device announces itself a moment later) and runs the
  // loop until the read has reported success or has ended.
  void StartRead(bool keepLink = true, Model selected = Model::T75) {
    shell_.SetSelectedModel(selected);
    ReadOptions options;
    options.keepLink = keepLink;
    auto* read = new TReadConfT75Thread(shell_, panel, options);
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

  void ReadToEnd() {
    StartRead(false);
    ASSERT_TRUE(loop_.RunUntil([this] { return done; }, 15000));
    running = nullptr;
  }

  void RunWrite(const WriteInput& input) {
    auto* write = new TWriteConfT75Thread(shell_, panel, input);
    write->onDone = [this] { done = true; };
    done = false;
    write->Start();
    ASSERT_TRUE(loop_.RunUntil([this] { return done; }, 20000));
  }

  static constexpr const char* kPort = "virtual:test-t75";
  EventLoop loop_;
  RecordingView view;
  Shell shell_{loop_, view};
  std::shared_ptr<VirtualCable> cable_;
  std::unique_ptr<sim::SimT75> device;
  RecordingPanel panel;
  Worker* running = nullptr;
  bool done = false;
};

}  // namespace tolva::t75::test
