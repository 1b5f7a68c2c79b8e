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
#include "gui/panel_host.h"
#include "core/settings/presets.h"
#include "core/ops/shell.h"
#include "gui/qt_ui_bridge.h"
#include "gui/change_marks.h"
#include "devices/g27/ui/frame_g27.h"
#include "core/ops/time_seam.h"
#include "gui/write_set_wait.h"
#include "sim/g27/g27_device.h"

namespace tolva::g27::test {

class TestHost : public PanelHost, public ShellView {
 public:
  TestHost() : bridge_(&context_), shell_(bridge_, *this) {}
  ~TestHost() override { shell_.ShutdownWorkers(5000); }

  Shell& GetShell() override { return shell_; }
  TfWriteSetWait& WaitDialog() override { return wait_; }
  void LockControls() override { locked = true; }
  void UnlockControls() override { locked = false; }
  QString AskOpenSettingsFile() override { return openPath; }
  QString AskSaveSettingsFile() override { return savePath; }
  void ShowEndlessProgress() override {}

  void ShowStatusLine(const std::string& text) override { statuses.push_back(text); }
  void ShowProgressBar(int, int) override {}
  void StepProgressBar() override {}
  void QueueModelSwitch(int bannerCode) override { switchedTo = bannerCode; }
  void EndBannerWait() override { wait_.CloseWaitDialog(); }

  std::string LastStatus() const { return statuses.empty() ? std::string() : statuses.back(); }

  bool locked = false;
  QString openPath;
  QString savePath;
  std::vector<std::string> statuses;
  int switchedTo = -1;

 private:
  QObject context_;
  QtUiBridge bridge_;
  Shell shell_;
  TfWriteSetWait wait_;
};

struct Message {
  QMessageBox::Icon icon;
  QString caption;
  QString text;
};

// The mark as it shows while the control is enabled; disabled, it looks disabled.
inline bool Marked(const QLabel* label) {
  return label->font().bold() && label->palette().color(QPalette::Active, QPalette::WindowText) == kChangedLabelColour;
}
// The mark as it shows while the control is enabled; disabled, it looks disabled.
inline bool PaintedInvalid(const QLineEdit* edit) {
  return edit->palette().color(QPalette::Active, QPalette::Base) == kInvalidFieldColour &&
         edit->palette().color(QPalette::Active, QPalette::Text) == QColor(Qt::white);
}
inline QString U(const char* text) { return QString::fromUtf8(text); }

// Runs the event loop until pred holds or timeoutMs has passed.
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
  TestHost host;
  std::unique_ptr<TFrameG27> panel;
  std::unique_ptr<sim::SimG27> device;
  std::vector<Message> messages;
};

}  // namespace tolva::g27::test
