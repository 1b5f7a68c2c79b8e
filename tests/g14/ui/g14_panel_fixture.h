#pragma once
// A G14 panel on a stand-in main window, its meter list filled from the
// preset table, and a simulated modem on a virtual cable.

#include <gtest/gtest.h>

#include <QApplication>
#include <QComboBox>
#include <QElapsedTimer>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QTimer>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "core/link/model_codes.h"
#include "gui/panel_host.h"
#include "core/settings/presets.h"
#include "core/serial/virtual_port.h"
#include "core/ops/shell.h"
#include "gui/qt_ui_bridge.h"
#include "tests/support/qt_manual_clock.h"
#include "tests/support/stand_in_window.h"
#include "devices/g14/ui/frame_g14.h"
#include "core/ops/time_seam.h"
#include "gui/write_set_wait.h"
#include "sim/g14/g14_modem.h"

namespace tolva::g14test {

using tolva::testing::RunQtUntil;
using FakeWindow = tolva::testing::StandInWindow;

class G14PanelTest : public ::testing::Test {
 protected:
  void SetUp() override {
    SetPauseScalePercent(1);
    window_.GetShell().SetSelectedModel(Model::G14);
    panel_ = std::make_unique<TFrameG14>(window_, nullptr);
    FillPresetTable([this](const std::string& name) { panel_->AppendMeterName(name); });
    panel_->ResetPanel();
  }
  void TearDown() override {
    panel_.reset();
    modem_.reset();
    if (!portName_.empty()) VirtualPortRegistry::Remove(portName_);
    SetPauseScalePercent(100);
  }

  // Chooses a port (a simulated modem on it when kind is given) and enables the panel as the window does.
  sim::SimG14Modem& ConnectModem(sim::ModemKind kind) {
    portName_ = std::string("virtual:g14-ui-") + ::testing::UnitTest::GetInstance()->current_test_info()->name();
    auto cable = VirtualPortRegistry::Create(portName_);
    modem_ = std::make_unique<sim::SimG14Modem>(sim::MakeVirtualLine(cable), kind);
    modem_->Start();
    ChoosePort(portName_);
    return *modem_;
  }
  void ChoosePort(const std::string& name) {
    window_.GetShell().Link().SetPortName(name);
    panel_->EnableControls();
  }

  template <typename T>
  T* Find(const char* name) const {
    T* widget = panel_->findChild<T*>(QString::fromUtf8(name));
    EXPECT_NE(widget, nullptr) << name;
    return widget;
  }
  QComboBox* List(const char* name) const { return Find<QComboBox>(name); }
  QPushButton* Button(const char* name) const { return Find<QPushButton>(name); }
  QLabel* Label(const char* name) const { return Find<QLabel>(name); }
  // Whether the control itself was enabled (its box may still be off).
  bool On(const char* name) const {
    const QWidget* widget = Find<QWidget>(name);
    return widget != nullptr && !widget->testAttribute(Qt::WA_ForceDisabled);
  }

  static void Choose(QComboBox* list, int index) {
    list->setCurrentIndex(index);
    emit list->activated(index);
  }

  static bool RunUntil(const std::function<bool()>& pred, int timeoutMs) { return RunQtUntil(pred, timeoutMs); }
  void WaitForEnd(int timeoutMs = 20000) {
    ASSERT_TRUE(RunUntil([this] { return !panel_->HasWorker(); }, timeoutMs)) << "the operation did not end";
    // The worker's thread frees the worker after its end notification.
    ASSERT_TRUE(RunUntil([this] { return !window_.GetShell().HasWorkers(); }, 5000)) << "the worker thread lingers";
  }

  // speed, data bits, stop bits, parity texts ("" for no selection)
  std::vector<std::string> Shown() const {
    std::vector<std::string> texts;
    for (const char* name : {"sSpeedG14", "sBitG14", "sStopBitG14", "sParityG14"})
      texts.push_back(List(name)->currentText().toStdString());
    return texts;
  }

  tolva::testing::QtManualClock manualClock_;  // virtual time; first, so that it outlives the threads below
  FakeWindow window_;
  std::unique_ptr<TFrameG14> panel_;
  std::string portName_;
  std::unique_ptr<sim::SimG14Modem> modem_;
};

}  // namespace tolva::g14test
