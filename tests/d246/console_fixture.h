/*
 * Provides the fixture for the D246 console operation tests. ConsoleTest registers a virtual port
 * under kPort, points the shell's link at that port and selects the D246 model. It then starts a
 * simulated console device on the other end of the same cable. A test hands a worker to Run, which
 * turns the shared event loop until the worker's onDone fires. RecordingView and RecordingPanel
 * stand in for the shell's view and the panel steps, appending every call they receive, so a test
 * can check statuses, progress pairs, panel steps and the stored configuration once the worker has
 * ended.
 */
#pragma once
// A shell on an event loop, a simulated D246 console on a virtual cable, and
// a panel stand-in that records what the console operations hand back.

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "core/link/model_codes.h"
#include "core/ops/shell.h"
#include "devices/d246/console_panel_steps.h"
#include "core/ops/event_loop.h"
#include "core/serial/manual_clock.h"
#include "sim/d246/console_device.h"

namespace tolva::d246::test {

// Keeps every status line and every (maximum, position) progress pair it is given; the remaining
// view calls are accepted and ignored.
class RecordingView : public ShellView {
 public:
  void ShowStatusLine(const std::string& text) override { statuses.push_back(text); }
  void ShowProgressBar(int maximum, int position) override { progress.emplace_back(maximum, position); }
  void StepProgressBar() override {}
  void QueueModelSwitch(int) override {}
  void EndBannerWait() override {}
  // Returns an empty string before any status has been shown, so a test can compare the last
  // status without checking the size first.
  std::string LastStatus() const { return statuses.empty() ? std::string() : statuses.back(); }

  std::vector<std::string> statuses;
  std::vector<std::pair<int, int>> progress;
};

class RecordingPanel : public ConsolePanelSteps {
 public:
  // stores counts the hand-backs, so a test can assert that a failed operation never gave the
  // panel a configuration; config holds only the most recent one.
  void StoreConfig(const TConfigD246& stored) override {
    config = stored;
    ++stores;
  }
  void FillPanel() override { steps.push_back("FillPanel"); }
  void ShowSysLog() override { steps.push_back("ShowSysLog"); }
  void EndOperation() override { steps.push_back("EndOperation"); }
  void ReopenAbonentDialog() override { steps.push_back("ReopenAbonentDialog"); }

  TConfigD246 config;
  int stores = 0;
  std::vector<std::string> steps;
};

// Builds Faults with a single errorOn rule; the tests use it to make the device answer that one
// command with an error.
inline sim::Faults ErrorOn(const std::string& rule) {
  sim::Faults faults;
  faults.errorOn = {rule};
  return faults;
}

class ConsoleTest : public ::testing::Test {
 protected:
  // Virtual time for everything on the cable; first, so it outlives every thread below.
  ManualClockScope manualClock_;

  static constexpr const char* kPort = "virtual:d246-test";

  // cable_ is created before the device, because the device's line is built from it.
  void SetUp() override {
    cable_ = VirtualPortRegistry::Create(kPort);
    shell.Link().SetPortName(kPort);
    shell.SetSelectedModel(Model::D246);
    device = std::make_unique<sim::ConsoleDevice>(sim::MakeVirtualLine(cable_));
    device->Start();
  }
  // Stops the device before its port name is removed from the registry.
  void TearDown() override {
    device->Stop();
    VirtualPortRegistry::Remove(kPort);
  }

  // Runs a worker to its end; true when it reported success.
  bool Run(Worker* worker, int timeoutMs = 60000) {
    // Both flags are written by onDone. If the loop times out, succeeded is still false, so Run
    // reports failure.
    bool done = false;
    bool succeeded = false;
    worker->onDone = [&] {
      succeeded = worker->Succeeded();
      done = true;
    };
    worker->Start();
    // A timeout fails the test at this point, but Run still returns, and it returns false.
    EXPECT_TRUE(loop.RunUntil([&] { return done; }, timeoutMs)) << "the operation did not end";
    // Handles events that were still queued when done became true, so anything the worker posts
    // after onDone is recorded before the test checks it.
    loop.RunPending();
    return succeeded;
  }

  std::vector<std::string> Commands() const { return device->Commands(); }
  // Searches a copy of the device's whole command log, which covers every command sent since the
  // device started.
  bool Sent(const std::string& command) const {
    const auto all = Commands();
    return std::find(all.begin(), all.end(), command) != all.end();
  }

  // These members are declared in this order so that loop and view exist before shell, which takes
  // both of them in its initializer.
  EventLoop loop;
  RecordingView view;
  Shell shell{loop, view};
  RecordingPanel panel;
  std::unique_ptr<sim::ConsoleDevice> device;

 private:
  std::shared_ptr<VirtualCable> cable_;
};

}  // namespace tolva::d246::test
