#pragma once
// A switch panel on a stand-in main window, with its meter lists filled from
// the preset table and a simulated switch on a virtual cable.

#include <gtest/gtest.h>

#include <QApplication>
#include <QComboBox>
#include <QElapsedTimer>
#include <QLabel>
#include <QPushButton>
#include <QTimer>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "gui/panel_host.h"
#include "core/settings/presets.h"
#include "core/serial/virtual_port.h"
#include "core/ops/shell.h"
#include "gui/qt_ui_bridge.h"
#include "tests/support/qt_manual_clock.h"
#include "tests/support/stand_in_window.h"
#include "devices/switch/ui/frame_s54.h"
#include "core/ops/time_seam.h"
#include "gui/write_set_wait.h"
#include "sim/switch/switch_device.h"

namespace tolva::s54::testing {

using tolva::testing::RunQtUntil;
using FakeWindow = tolva::testing::StandInWindow;

class SwitchPanelTest : public ::testing::Test {
 protected:
  void SetUp() override {
    SetPauseScalePercent(10);
    panel_ = std::make_unique<TFrameS54>(window_, nullptr);
    FillPresetTable([this](const std::string& name) { panel_->AppendMeterName(name); });
    panel_->ResetPanel();
    panel_->EnableControls();
  }
  void TearDown() override {
    panel_.reset();
    device_.reset();
    if (!portName_.empty()) VirtualPortRegistry::Remove(portName_);
    SetPauseScalePercent(100);
  }

  // Puts a simulated switch on the window's port.
  void ConnectSwitch() {
    portName_ = std::string("virtual:s54-ui-") + ::testing::UnitTest::GetInstance()->current_test_info()->name();
    auto cable = VirtualPortRegistry::Create(portName_);
    device_ = std::make_unique<sim::SimSwitch>(sim::MakeVirtualLine(cable));
    device_->Start();
    window_.GetShell().Link().SetPortName(portName_);
  }

  template <typename T>
  T* Find(const QString& name) const {
    T* widget = panel_->findChild<T*>(name);
    EXPECT_NE(widget, nullptr) << name.toStdString();
    return widget;
  }
  QComboBox* List(const char* prefix, int port) const {
    return Find<QComboBox>(QString("%1%2S54").arg(prefix).arg(port));
  }
  QLabel* Caption(int port) const { return Find<QLabel>(QString("lblCaptionPort%1").arg(port)); }
  QPushButton* Button(const char* name) const { return Find<QPushButton>(name); }

  // As the user picks an item: the selection changes, then the list reports it.
  static void Choose(QComboBox* list, int index) {
    list->setCurrentIndex(index);
    emit list->activated(index);
  }
  static void ChooseText(QComboBox* list, const char* text) { Choose(list, list->findText(QString::fromUtf8(text))); }

  // Clicks a button and waits until the operation it started has ended.
  void ClickAndWait(const char* button) {
    window_.statuses.clear();
    Button(button)->click();
    ASSERT_TRUE(RunQtUntil([this] { return !panel_->HasWorker(); }, 10000)) << button << " did not end";
  }

  // The texts each port shows: speed, data bits, stop bits, parity ("" for no selection).
  std::vector<std::string> Shown(int port) const {
    std::vector<std::string> texts;
    for (const char* prefix : {"sSpeed", "sBit", "sStopBit", "sParity"})
      texts.push_back(List(prefix, port)->currentText().toStdString());
    return texts;
  }

  bool Marked(int port) const {
    QLabel* caption = Caption(port);
    return caption->palette().color(QPalette::WindowText) == QColor(0, 125, 0) && caption->font().bold() &&
           caption->font().italic();
  }

  tolva::testing::QtManualClock manualClock_;  // virtual time; first, so that it outlives the threads below
  FakeWindow window_;
  std::unique_ptr<TFrameS54> panel_;
  std::string portName_;
  std::unique_ptr<sim::SimSwitch> device_;
};

}  // namespace tolva::s54::testing
