#pragma once
// A shell on an event loop, a simulated G27-family modem on a virtual cable,
// and a panel stand-in that records the steps the operations run.

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "core/settings/presets.h"
#include "core/ops/shell.h"
#include "devices/g27/panel_steps_g27.h"
#include "devices/g27/read_g27.h"
#include "devices/g27/write_g27.h"
#include "core/ops/event_loop.h"
#include "core/ops/time_seam.h"
#include "sim/g27/g27_device.h"
#include "tests/support/device_line.h"

namespace tolva::g27::test {

// Faults that make the modem answer "ERROR" to the commands rule matches.
inline sim::Faults ErrorOn(const std::string& rule) {
  sim::Faults faults;
  faults.errorOn = {rule};
  return faults;
}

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

class RecordingPanel : public G27PanelSteps {
 public:
  void ClearPortControls() override { steps.push_back("ClearPortControls"); }
  void BeginOperation() override { steps.push_back("BeginOperation"); }
  void EndOperation() override { steps.push_back("EndOperation"); }
  void DisableWrite() override { steps.push_back("DisableWrite"); }
  void SetCurrentSettings(const TSettingsG27& settings) override { current = settings; }
  void LockPortLists(int port) override { steps.push_back("LockPortLists " + std::to_string(port)); }
  void UnlockPortLists(int port) override { steps.push_back("UnlockPortLists " + std::to_string(port)); }
  void ShowPortSettings(int port) override { steps.push_back("ShowPortSettings " + std::to_string(port)); }
  void TakeReadResult(const TSettingsG27& settings, int firmwareState) override {
    current = settings;
    firmware = firmwareState;
    filled = true;
  }
  void DisablePortBox() override { steps.push_back("DisablePortBox"); }
  void DisableNetworkBox() override { steps.push_back("DisableNetworkBox"); }
  void ClearChangeMarks() override { steps.push_back("ClearChangeMarks"); }

  bool Did(const std::string& step) const { return std::find(steps.begin(), steps.end(), step) != steps.end(); }
  std::vector<std::string> steps;
  TSettingsG27 current;
  int firmware = -2;
  bool filled = false;
};

class G27Link : public ::testing::Test {
 protected:
  void SetUp() override {
    FillPresetTable();
    SetPauseScalePercent(5);
    cable_ = VirtualPortRegistry::Create(kPort);
    shell_.Link().SetPortName(kPort);
  }
  void TearDown() override {
    if (device) device->Stop();
    SetPauseScalePercent(100);
    VirtualPortRegistry::Remove(kPort);
  }

  sim::SimG27& MakeDevice(sim::G27Model model, const std::string& version) {
    device = std::make_unique<sim::SimG27>(sim::MakeVirtualLine(cable_), model, version);
    device->Start();
    return *device;
  }

  static Model MenuModelFor(sim::G27Model model) {
    switch (model) {
      case sim::G27Model::G27: return Model::G27;
      case sim::G27Model::H48: return Model::H48;
      default: return Model::G27Nano;
    }
  }

  // Starts a read (the device announces itself a moment later) and runs the
  // loop until the read has reported success or has ended.
  void StartRead(Model model, bool keepLink = true) {
    shell_.SetSelectedModel(model);
    ReadOptions options;
    options.keepLink = keepLink;
    auto* read = new TReadConfG27newThread(shell_, panel, options);
    read->onDone = [this] { done = true; };
    running = read;
    done = false;
    read->Start();
    // Heard once the read asks its first command (or it has ended, e.g. for another model).
    tolva::testing::SwitchOnUntil(*device, loop_, [this] { return done || !device->Commands().empty(); }, 300);
    // The success line comes after the panel has been filled.
    loop_.RunUntil([this] { return done || view.LastStatus() == "Чтение конфигурации завершено успешно"; }, 20000);
  }

  // Asks the running operation to end and waits for its end notification.
  void EndRunning() {
    if (!done && running) running->Terminate();
    ASSERT_TRUE(loop_.RunUntil([this] { return done; }, 15000));
    running = nullptr;
  }

  // Reads without keeping the link and waits for the end.
  void ReadToEnd(sim::G27Model model) {
    StartRead(MenuModelFor(model), false);
    ASSERT_TRUE(loop_.RunUntil([this] { return done; }, 15000));
    running = nullptr;
  }

  void RunWrite(const WriteInput& input) {
    auto* write = new TWriteConfG27newThread(shell_, panel, input);
    write->onDone = [this] { done = true; };
    done = false;
    write->Start();
    ASSERT_TRUE(loop_.RunUntil([this] { return done; }, 20000));
  }

  bool Sent(const std::string& command) const {
    auto all = device->Commands();
    return std::find(all.begin(), all.end(), command) != all.end();
  }

  static constexpr const char* kPort = "virtual:test-g27";
  EventLoop loop_;
  RecordingView view;
  Shell shell_{loop_, view};
  std::shared_ptr<VirtualCable> cable_;
  std::unique_ptr<sim::SimG27> device;
  RecordingPanel panel;
  Worker* running = nullptr;
  bool done = false;
};

}  // namespace tolva::g27::test
