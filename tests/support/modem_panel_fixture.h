#pragma once
// A modem panel on a small stand-in for the main window, optionally with a
// simulated device on a virtual cable behind it. A family's fixture names
// its panel, its simulated device and the cable's name.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "core/ops/time_seam.h"
#include "core/settings/presets.h"
#include "sim/sim_device.h"
#include "tests/support/panel_test_kit.h"
#include "tests/support/qt_manual_clock.h"

namespace tolva::testing::panel_kit {

template <class Panel, class Device>
class ModemPanelTest : public ::testing::Test {
 protected:
  explicit ModemPanelTest(const char* portName) : portName_(portName) {}

  void SetUp() override {
    SetPauseScalePercent(5);
    panel = std::make_unique<Panel>(host, nullptr);
    FillPresetTable([this](const std::string& name) { panel->AppendMeterName(name); });
    panel->ShowMessageBox = [this](QMessageBox::Icon icon, const QString& caption, const QString& text) {
      messages.push_back({icon, caption, text});
    };
  }
  void TearDown() override {
    if (panel->HasWorker()) {
      panel->StopWorker(false, {});
      WaitFor([this] { return !panel->HasWorker(); }, 15000);
    }
    if (device) device->Stop();
    VirtualPortRegistry::Remove(portName_);
    SetPauseScalePercent(100);
  }

  // The simulated device (made of the cable's line and args) behind the panel's port.
  template <class... Args>
  Device& ConnectDevice(Args&&... args) {
    auto cable = VirtualPortRegistry::Create(portName_);
    device = std::make_unique<Device>(sim::MakeVirtualLine(cable), std::forward<Args>(args)...);
    device->Start();
    host.GetShell().Link().SetPortName(portName_);
    panel->EnableControls();
    return *device;
  }

  bool WaitForStatus(const std::string& status, int timeoutMs = 20000) {
    return WaitFor([&] { return host.LastStatus() == status; }, timeoutMs);
  }

  // Virtual time; first, so that it outlives every thread below.
  QtManualClock manualClock;
  TestHost host;
  std::unique_ptr<Panel> panel;
  std::unique_ptr<Device> device;
  std::vector<Message> messages;

 private:
  const char* portName_;
};

}  // namespace tolva::testing::panel_kit
