#pragma once
// A TFrameG27X on a small stand-in for the main window, optionally with a
// simulated G27X on a virtual cable behind it.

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
#include "devices/g27x/ui/frame_g27x.h"
#include "gui/change_marks.h"
#include "sim/g27x/g27x_device.h"
#include "tests/support/panel_test_kit.h"
#include "tests/support/qt_manual_clock.h"

namespace tolva::g27x::test {

using namespace tolva::testing::panel_kit;

// The record a two-SIM modem's read gives (as the simulated modem holds it).
inline TSettingsG27X ReadRecord() {
  TSettingsG27X r;
  r.Imei = "866104051234567";
  r.Version = "7.2.7.7001";
  r.Hw = "3";
  r.VersionNote = "G27X 2SIM";
  r.DevMode = "TCPCLIENT";
  r.DevModeIndex = 1;
  r.KeepAlive = "30";
  r.CTimeout = "15";
  r.TzData = "MSK-3";
  r.SmsPin = "UNKNOWN";
  r.Sims[0] = {"", "DISABLED", "internet.mts.ru", "mts", "", "tnet.tolva.ru", "pool.ntp.org",
               "RS232@10.0.0.1:5000", "", "", ""};
  r.Sims[1] = {"", "ENABLED", "internet.beeline.ru", "beeline", "", "tnet.tolva.ru", "", "", "", "", ""};
  r.Ports[0] = {1, 1, 9600, 8, 1, 200, 5000, "N", "6502"};
  r.Ports[1] = {8, 8, 2400, 8, 1, 200, 5000, "N", "6503"};
  return r;
}

class G27XPanel : public ::testing::Test {
 protected:
  void SetUp() override {
    SetPauseScalePercent(5);
    panel = std::make_unique<TFrameG27X>(host, nullptr);
    FillPresetTable([this](const std::string& name) { panel->AppendMeterName(name); });
    panel->ShowMessageBox = [this](QMessageBox::Icon icon, const QString& caption, const QString& text) {
      messages.push_back({icon, caption, text});
    };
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

  // The end of a read of record, without a modem.
  void FillFrom(const TSettingsG27X& record) {
    host.GetShell().Link().SetPortName(kPort);
    panel->EnableControls();
    panel->SetCurrentSettings(record);
    for (int port : {1, 2}) {
      panel->LockPortLists(port);
      panel->ShowPortSettings(port);
    }
    panel->TakeReadResult(record, kUnknownFirmware);
  }

  sim::SimG27X& Connect(int sims = 2, const std::string& version = sim::G27XFirmware::kNewer) {
    auto cable = VirtualPortRegistry::Create(kPort);
    device = std::make_unique<sim::SimG27X>(sim::MakeVirtualLine(cable), sims, version);
    device->Start();
    host.GetShell().Link().SetPortName(kPort);
    panel->EnableControls();
    return *device;
  }

  // The read as the automatic switch starts it (no banner wait).
  void ReadFrom(int sims = 2) {
    Connect(sims);
    host.GetShell().Link().SetDetectedModel(13);
    panel->bReadSetAsyncClick();
    ASSERT_TRUE(WaitForStatus("Чтение конфигурации завершено успешно")) << host.LastStatus();
    ASSERT_TRUE(WaitFor([this] { return !host.locked; }, 5000));
  }

  bool WaitForStatus(const std::string& status, int timeoutMs = 20000) {
    return WaitFor([&] { return host.LastStatus() == status; }, timeoutMs);
  }

  static constexpr const char* kPort = "virtual:test-g27x-panel";
  tolva::testing::QtManualClock manualClock;  // virtual time; first, so that it outlives the threads below
  TestHost host;
  std::unique_ptr<TFrameG27X> panel;
  std::unique_ptr<sim::SimG27X> device;
  std::vector<Message> messages;
};

}  // namespace tolva::g27x::test
