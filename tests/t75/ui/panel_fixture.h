#pragma once
// A TFrameT75 on a small stand-in for the main window, optionally with a
// simulated T75 on a virtual cable behind it.

#include <gtest/gtest.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QKeyEvent>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "core/ops/time_seam.h"
#include "core/settings/presets.h"
#include "devices/t75/ui/frame_t75.h"
#include "gui/change_marks.h"
#include "sim/t75/t75_device.h"
#include "tests/support/panel_test_kit.h"
#include "tests/support/qt_manual_clock.h"

namespace tolva::t75::test {

using namespace tolva::testing::panel_kit;

class T75Panel : public ::testing::Test {
 protected:
  void SetUp() override {
    SetPauseScalePercent(5);
    panel = std::make_unique<TFrameT75>(host, nullptr);
    FillPresetTable([this](const std::string& name) { panel->AppendMeterName(name); });
    panel->ShowMessageBox = [this](QMessageBox::Icon icon, const QString& caption, const QString& text) {
      messages.push_back({icon, caption, text});
    };
    host.GetShell().SetSelectedModel(Model::T75);
    panel->ResetPanel();
  }
  void TearDown() override {
    if (panel->HasWorker()) {
      panel->StopWorker(false, {});
      WaitFor([this] { return !panel->HasWorker(); }, 10000);
    }
    if (device) device->Stop();
    VirtualPortRegistry::Remove(kPort);
    SetPauseScalePercent(100);
  }

  static TSettingsT75 Record() {
    TSettingsT75 r;
    r.Imei = "7500012345";
    r.Version = "1.07";
    r.Mode = "ROUTER";
    r.Band = 2;
    r.Power = 5;
    r.NetKey = "tolva-net.01";
    r.Speed = 9600;
    r.DataBits = 8;
    r.Parity = "N";
    r.StopBits = 1;
    r.DeviceIndex = ManualPresetIndex();
    return r;
  }

  // The end of a read of record, as the read's steps leave the panel, without a modem.
  void FillFrom(const TSettingsT75& record) {
    host.GetShell().Link().SetPortName(kPort);
    panel->EnableControls();
    panel->TakePortSettings(record);
    panel->TakeReadResult(record);
  }

  // A simulated modem behind the panel's port, in its configuration mode.
  sim::SimT75& Connect(sim::T75Model model = sim::T75Model::T75) {
    auto cable = VirtualPortRegistry::Create(kPort);
    device = std::make_unique<sim::SimT75>(sim::MakeVirtualLine(cable), model);
    device->Start();
    host.GetShell().Link().SetPortName(kPort);
    panel->EnableControls();
    return *device;
  }

  bool WaitForStatus(const std::string& status, int timeoutMs = 15000) {
    return WaitFor([&] { return host.LastStatus() == status; }, timeoutMs);
  }

  static constexpr const char* kPort = "virtual:test-t75-panel";
  tolva::testing::QtManualClock manualClock;  // virtual time; first, so that it outlives the threads below
  TestHost host;
  std::unique_ptr<TFrameT75> panel;
  std::unique_ptr<sim::SimT75> device;
  std::vector<Message> messages;
};

}  // namespace tolva::t75::test
