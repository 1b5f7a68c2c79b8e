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

#include "core/ops/shell.h"
#include "core/ops/time_seam.h"
#include "core/settings/presets.h"
#include "devices/assv030/ui/frame_assv030.h"
#include "gui/change_marks.h"
#include "gui/panel_host.h"
#include "gui/qt_ui_bridge.h"
#include "gui/write_set_wait.h"
#include "sim/assv030/assv030_core_device.h"

namespace tolva::assv030::test {

class TestHost : public PanelHost, public ShellView {
 public:
  TestHost() : bridge_(&context_), shell_(bridge_, *this) {}
  ~TestHost() override { shell_.ShutdownWorkers(5000); }

  Shell& GetShell() override { return shell_; }
  TfWriteSetWait& WaitDialog() override { return wait_; }
  void LockControls() override { locked = true; }
  void UnlockControls() override { locked = false; }
  QString AskOpenSettingsFile() override { return {}; }
  QString AskSaveSettingsFile() override { return {}; }
  void ShowEndlessProgress() override {}

  void ShowStatusLine(const std::string& text) override { statuses.push_back(text); }
  void ShowProgressBar(int, int) override {}
  void StepProgressBar() override {}
  void QueueModelSwitch(int bannerCode) override { switchedTo = bannerCode; }
  void EndBannerWait() override { wait_.CloseWaitDialog(); }

  std::string LastStatus() const { return statuses.empty() ? std::string() : statuses.back(); }

  bool locked = false;
  std::vector<std::string> statuses;
  int switchedTo = -1;

 private:
  QObject context_;
  QtUiBridge bridge_;
  Shell shell_;
  TfWriteSetWait wait_;
};

// The marks as they show while the control is enabled.
inline bool Marked(const QLabel* label) {
  return label->font().bold() && label->palette().color(QPalette::Active, QPalette::WindowText) == kChangedLabelColour;
}
inline bool PaintedInvalid(const QWidget* field) {
  return field->palette().color(QPalette::Active, QPalette::Base) == kInvalidFieldColour &&
         field->palette().color(QPalette::Active, QPalette::Text) == QColor(Qt::white);
}

inline bool WaitFor(const std::function<bool()>& pred, int timeoutMs) {
  QElapsedTimer clock;
  clock.start();
  while (!pred()) {
    if (clock.elapsed() > timeoutMs) return false;
    QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents, 20);
  }
  return true;
}

// Types text into widget key by key, as a user would.
inline void Type(QWidget* widget, const QString& text) {
  for (QChar ch : text) {
    QKeyEvent press(QEvent::KeyPress, 0, Qt::NoModifier, QString(ch));
    QApplication::sendEvent(widget, &press);
    QKeyEvent release(QEvent::KeyRelease, 0, Qt::NoModifier, QString(ch));
    QApplication::sendEvent(widget, &release);
  }
}

class Assv030Panel : public ::testing::Test {
 protected:
  void SetUp() override {
    SetPauseScalePercent(5);
    panel = std::make_unique<TFrameAssv030>(host, nullptr);
    FillPresetTable([this](const std::string& name) { panel->AppendMeterName(name); });
    host.GetShell().SetSelectedModel(Model::Assv030);
    panel->ResetPanel();
    panel->PrepareForModel(Model::Assv030);
  }
  void TearDown() override {
    if (panel->HasWorker()) {
      panel->StopWorker(false, {});
      WaitFor([this] { return !panel->HasWorker(); }, 15000);
    }
    if (device) device->Stop();
    VirtualPortRegistry::Remove(kPort);
    SetPauseScalePercent(100);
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
    auto cable = VirtualPortRegistry::Create(kPort);
    device = std::make_unique<sim::SimAssv030Core>(sim::MakeVirtualLine(cable));
    device->Start();
    host.GetShell().Link().SetPortName(kPort);
    panel->EnableControls();
    return *device;
  }

  // Presses the read button; the adapter announces itself until the read speaks to it.
  void PressRead() {
    QTimer restart;
    QObject::connect(&restart, &QTimer::timeout, [this, &restart] {
      if (device->Commands().empty()) {
        device->PowerOn();
      } else {
        restart.stop();
      }
    });
    restart.start(300);
    panel->bReadSetAssv30->click();  // returns when the wait dialog has closed
    WaitFor([this] { return !device->Commands().empty() || host.LastStatus() != "Установка связи с устройством..."; },
            15000);
  }

  bool WaitForStatus(const std::string& status, int timeoutMs = 20000) {
    return WaitFor([&] { return host.LastStatus() == status; }, timeoutMs);
  }

  static constexpr const char* kPort = "virtual:test-assv030-panel";
  TestHost host;
  std::unique_ptr<TFrameAssv030> panel;
  std::unique_ptr<sim::SimAssv030Core> device;
};

}  // namespace tolva::assv030::test
