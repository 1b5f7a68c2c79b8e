#pragma once
// A TFrameG27 on a small stand-in for the main window, optionally with a
// simulated modem on a virtual cable behind it.

#include <gtest/gtest.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QKeyEvent>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "core/link/model_codes.h"
#include "core/settings/presets.h"
#include "gui/change_marks.h"
#include "devices/g27/ui/frame_g27.h"
#include "core/ops/time_seam.h"
#include "sim/g27/g27_device.h"
#include "tests/support/panel_test_kit.h"
#include "tests/support/qt_manual_clock.h"

namespace tolva::g27::test {

using namespace tolva::testing::panel_kit;

class G27Panel : public ::testing::Test {
 protected:
  void SetUp() override {
    SetPauseScalePercent(5);
    panel = std::make_unique<TFrameG27>(host, nullptr);
    FillPresetTable([this](const std::string& name) { panel->AppendMeterName(name); });
    panel->ShowMessageBox = [this](QMessageBox::Icon icon, const QString& caption, const QString& text) {
      messages.push_back({icon, caption, text});
    };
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

  // The main window's model choice: the panel prepared and reset for menu code.
  void Choose(Model model) {
    host.GetShell().SetSelectedModel(model);
    panel->ResetPanel();
    panel->PrepareForModel(model);
  }

  // The end of a read of record from a modem announcing bannerCode, without a modem.
  void FillFrom(Model model, int bannerCode, const TSettingsG27& record, int firmwareState = 1) {
    Choose(model);
    host.GetShell().Link().SetPortName(kPort);
    host.GetShell().Link().SetDetectedModel(bannerCode);
    panel->SetCurrentSettings(record);
    for (int port : {1, 2}) {
      panel->UnlockPortLists(port);
      panel->ShowPortSettings(port);
    }
    panel->TakeReadResult(record, firmwareState);
  }

  static TSettingsG27 G27Record() {
    TSettingsG27 r;
    r.Imei = "356938035643809";
    r.Version = "5.3.4724.30000";
    r.Profile1 = 1;
    r.Device1 = 1;
    r.Speed1 = 9600;
    r.DataBits1 = 8;
    r.StopBits1 = 1;
    r.Parity1 = "N";
    r.Profile2 = 8;
    r.Device2 = 8;
    r.Speed2 = 2400;
    r.DataBits2 = 8;
    r.StopBits2 = 1;
    r.Parity2 = "N";
    r.Apn = "TOLVA.DV";
    r.Server = "195.012.034.056";
    r.KeepAlive = "30";
    r.Login = "gdata";
    r.Password = "gdata";
    r.CTimeout = "10";
    r.TcpPort = "6502";
    r.DevMode = "1";
    r.SmsPin = "DISABLED";
    r.SimPin = "DISABLED";
    r.ActPort = "1";
    return r;
  }

  // A simulated modem behind the panel's port, in its configuration mode.
  sim::SimG27& Connect(sim::G27Model model, const std::string& version) {
    auto cable = VirtualPortRegistry::Create(kPort);
    device = std::make_unique<sim::SimG27>(sim::MakeVirtualLine(cable), model, version);
    device->Start();
    host.GetShell().Link().SetPortName(kPort);
    panel->EnableControls();
    return *device;
  }

  bool WaitForStatus(const std::string& status, int timeoutMs = 15000) {
    return WaitFor([&] { return host.LastStatus() == status; }, timeoutMs);
  }

  static constexpr const char* kPort = "virtual:test-g27-panel";
  tolva::testing::QtManualClock manualClock;  // virtual time; first, so that it outlives the threads below
  TestHost host;
  std::unique_ptr<TFrameG27> panel;
  std::unique_ptr<sim::SimG27> device;
  std::vector<Message> messages;
};

}  // namespace tolva::g27::test
