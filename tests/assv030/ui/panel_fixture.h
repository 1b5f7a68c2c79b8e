#pragma once
// A TFrameAssv030 on a small stand-in for the main window, optionally with a
// simulated ASSV030 on a virtual cable behind it.

#include <gtest/gtest.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QKeyEvent>
#include <QTimer>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "core/ops/time_seam.h"
#include "core/settings/presets.h"
#include "devices/assv030/ui/frame_assv030.h"
#include "gui/change_marks.h"
#include "sim/assv030/assv030_core_device.h"
#include "tests/support/modem_panel_fixture.h"

namespace tolva::assv030::test {

using namespace tolva::testing::panel_kit;

class Assv030Panel : public ModemPanelTest<TFrameAssv030, sim::SimAssv030Core> {
 protected:
  Assv030Panel() : ModemPanelTest(kPort) {}
  void SetUp() override {
    ModemPanelTest::SetUp();
    host.GetShell().SetSelectedModel(Model::Assv030);
    panel->ResetPanel();
    panel->PrepareForModel(Model::Assv030);
  }

  static TSettingsASSV30 Record() {
    TSettingsASSV30 r;
    r.Imei = "30012345";
    r.Version = "ASSV030 v1.4.07";
    r.Profile = "3";
    r.DeviceIndex = 3;
    r.Speed = "57600";
    r.DataBits = "8";
    r.Parity = "N";
    r.StopBits = "1";
    r.Apn = "internet.mts.ru";
    r.Server = "194.67.10.5";
    r.KeepAlive = "60";
    r.Login = "mts";
    r.Password = "mts";
    r.CTimeout = "5";
    r.SimPin = "DISABLED";
    r.Abonent = "+7(916)123-45-67";
    r.AbonServer = "010.000.005.001";
    r.AbonTime = "10";
    return r;
  }

  // The end of a read of record, as the read's steps leave the panel, without an adapter.
  void FillFrom(const TSettingsASSV30& record, bool presetMatched = true) {
    host.GetShell().Link().SetPortName(kPort);
    panel->EnableControls();
    panel->TakePortSettings(record, presetMatched);
    panel->TakeReadResult(record);
  }

  // A simulated adapter behind the panel's port.
  sim::SimAssv030Core& Connect() {
    return ConnectDevice();
  }

  // Presses the read button; the adapter announces itself until the read speaks to it.
  void PressRead() {
    tolva::testing::SwitchOnWhileUnheard restart(*device, [this] { return !device->Commands().empty(); }, 300);
    panel->bReadSetAssv30->click();  // returns when the wait dialog has closed
    WaitFor([this] { return !device->Commands().empty() || host.LastStatus() != "Установка связи с устройством..."; },
            15000);
  }

  static constexpr const char* kPort = "virtual:test-assv030-panel";
};

}  // namespace tolva::assv030::test
