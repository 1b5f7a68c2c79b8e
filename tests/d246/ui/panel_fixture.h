#pragma once
// The console panel on a stand-in main window, with a simulated console on a
// virtual cable, and message boxes and the editor replaced by recorders.

#include <gtest/gtest.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QTimer>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "core/link/model_codes.h"
#include "gui/panel_host.h"
#include "core/serial/virtual_port.h"
#include "core/ops/shell.h"
#include "gui/qt_ui_bridge.h"
#include "tests/support/qt_manual_clock.h"
#include "tests/support/stand_in_window.h"
#include "devices/d246/ui/frame_d246.h"
#include "core/ops/time_seam.h"
#include "gui/write_set_wait.h"
#include "sim/d246/console_device.h"

namespace tolva::d246::testing {

inline bool RunUntil(const std::function<bool()>& pred, int timeoutMs) {
  return tolva::testing::RunQtUntil(pred, timeoutMs);
}
using FakeWindow = tolva::testing::StandInWindow;

class ConsolePanelTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // Pauses are scaled down to 5 percent for the test, and TearDown sets the scale back to 100.
    SetPauseScalePercent(5);
    // Naming the port after the running test gives each test a port of its own.
    portName_ = std::string("virtual:d246-ui-") + ::testing::UnitTest::GetInstance()->current_test_info()->name();
    auto cable = VirtualPortRegistry::Create(portName_);
    device = std::make_unique<sim::ConsoleDevice>(sim::MakeVirtualLine(cable));
    device->Start();
    window.GetShell().Link().SetPortName(portName_);
    window.GetShell().SetSelectedModel(Model::D246);
    panel = std::make_unique<TFrameD246>(window, nullptr);
    panel->ShowWarning = [this](const QString& text) { warnings.push_back(text.toStdString()); };
    panel->AskConfirmation = [this](const QString& text) {
      questions.push_back(text.toStdString());
      return answerYes;
    };
    panel->AbonentEditor().ShowWarning = [this](const QString& text) { warnings.push_back(text.toStdString()); };
  }
  void TearDown() override {
    // Teardown runs in reverse: the panel goes before the device, and the device goes before its
    // port is removed.
    panel.reset();
    device.reset();
    VirtualPortRegistry::Remove(portName_);
    SetPauseScalePercent(100);
  }

  template <typename T>
  T* Find(const char* name) const {
    T* widget = panel->findChild<T*>(name);
    // A missing object name is reported as a test failure that names it.
    EXPECT_NE(widget, nullptr) << name;
    return widget;
  }
  QPushButton* Button(const char* name) const { return Find<QPushButton>(name); }
  QString Cell(const char* grid, int row, int column) const {
    const QTableWidgetItem* item = Find<QTableWidget>(grid)->item(row, column);
    // A cell that has no item reads as an empty string.
    return item ? item->text() : QString();
  }
  bool PanelEnabled() const { return Find<QWidget>("PanelMain")->isEnabled(); }

  // Clicks and waits until the panel is idle again (no worker, panel enabled).
  void ClickAndWait(const char* button, int timeoutMs = 30000) {
    // Statuses are cleared first, so LastStatus afterwards comes only from this click.
    window.statuses.clear();
    Button(button)->click();
    EXPECT_TRUE(RunUntil([this] { return !panel->HasWorker() && PanelEnabled(); }, timeoutMs)) << button;
  }

  tolva::testing::QtManualClock manualClock;  // virtual time; first, so that it outlives the threads below
  FakeWindow window;
  std::unique_ptr<sim::ConsoleDevice> device;
  std::unique_ptr<TFrameD246> panel;
  std::vector<std::string> warnings;
  std::vector<std::string> questions;
  // This is the value the confirmation hook returns; a test sets it to false to refuse a deletion.
  bool answerYes = true;

 private:
  std::string portName_;
};

}  // namespace tolva::d246::testing
