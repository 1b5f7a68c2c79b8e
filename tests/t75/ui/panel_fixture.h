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
#include "tests/support/modem_panel_fixture.h"

namespace tolva::t75::test {

using namespace tolva::testing::panel_kit;

class T75Panel : public ModemPanelTest<TFrameT75, sim::SimT75> {
 protected:
  T75Panel() : ModemPanelTest(kPort) {}
  void SetUp() override {
    ModemPanelTest::SetUp();
    host.GetShell().SetSelectedModel(Model::T75);
    panel->ResetPanel();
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
    return ConnectDevice(model);
  }

  static constexpr const char* kPort = "virtual:test-t75-panel";
};

}  // namespace tolva::t75::test
