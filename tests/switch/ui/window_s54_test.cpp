// The switch as a user meets it: chosen in the window's menu, read, edited and
// written through the panel while the window locks and unlocks its menus.
#include <QAction>
#include <QMenuBar>
#include <cstdlib>

#include "app/main_window.h"
#include "tests/switch/ui/panel_fixture.h"

namespace tolva::s54::testing {
namespace {

// Drives the real main window over a simulated switch on one fixed virtual port, so menus, status
// line and panel are tested together.
class SwitchWindowTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // Pauses are scaled down for speed; TearDown sets them back to 100 so later tests do not
    // inherit the short pauses.
    SetPauseScalePercent(10);
    portName_ = "virtual:s54-window";
    // The cable and switch are set up before the window exists, so the port name is already
    // registered when the window is told to use it.
    auto cable = VirtualPortRegistry::Create(portName_);
    device_ = std::make_unique<sim::SimSwitch>(sim::MakeVirtualLine(cable));
    device_->Start();
    window_ = std::make_unique<TForm1>();
    window_->show();
  }
  void TearDown() override {
    // Teardown runs in reverse of SetUp: the window goes while the switch still answers, then the
    // switch, then the port entry.
    window_.reset();
    device_.reset();
    VirtualPortRegistry::Remove(portName_);
    SetPauseScalePercent(100);
  }

  template <typename T>
  T* Find(const char* name) const {
    T* widget = window_->findChild<T*>(name);
    EXPECT_NE(widget, nullptr) << name;
    return widget;
  }
  std::string Status() const { return Find<QLabel>("StatusPanel0")->text().toStdString(); }
  // Locked is judged from the miDevice action alone.
  bool MenusLocked() const { return !Find<QAction>("miDevice")->isEnabled(); }
  void ClickAndWait(const char* button) {
    // Waits up to 10000 for the panel's worker to finish, whichever way the operation ends.
    Find<QPushButton>(button)->click();
    ASSERT_TRUE(RunQtUntil([this] { return !window_->PanelS54()->HasWorker(); }, 10000));
  }
  void SaveShot(const char* name) const {
    // Screenshots are taken only when the variable is set; otherwise the call does nothing.
    if (const char* dir = std::getenv("TOLVA_SCREENSHOT_DIR"))
      window_->grab().save(QString::fromUtf8(dir) + "/" + name);
  }

  tolva::testing::QtManualClock manualClock_;  // virtual time; first, so that it outlives the threads below
  std::string portName_;
  std::unique_ptr<sim::SimSwitch> device_;
  std::unique_ptr<TForm1> window_;
};

// Goes from choosing the model and port through a read, one edit and a write, checking that the
// menus are unlocked again after each operation.
TEST_F(SwitchWindowTest, ReadEditAndWriteThroughTheWindow) {
  window_->ChooseModel(Find<QAction>("miS54"));
  window_->ChoosePort(QString::fromStdString(portName_));
  ASSERT_TRUE(window_->PanelS54()->isVisible());
  ASSERT_TRUE(Find<QPushButton>("bReadSetS54")->isEnabled());

  ClickAndWait("bReadSetS54");
  EXPECT_EQ(Status(), "Считывание настроек портов завершено.");
  EXPECT_FALSE(MenusLocked());
  SaveShot("switch-window-read.png");

  auto* speed = Find<QComboBox>("sSpeed2S54");
  // Qt emits activated only for user picks, so it is emitted by hand after setCurrentIndex to
  // reach the panel's handler.
  speed->setCurrentIndex(speed->findText("38400"));
  emit speed->activated(speed->currentIndex());
  ASSERT_TRUE(Find<QPushButton>("bWriteSetS54")->isEnabled());
  SaveShot("switch-window-marked.png");

  ClickAndWait("bWriteSetS54");
  EXPECT_EQ(Status(), "Настройка завершена.");
  // The panel's port 2 is the switch's second entry, index 1; only the speed was edited, so the
  // other values come through unchanged.
  EXPECT_EQ(device_->Ports()[1], (sim::SwitchPort{11, 8, 1, 'E'}));
  // A finished write leaves nothing to write until a new edit is made.
  EXPECT_FALSE(Find<QPushButton>("bWriteSetS54")->isEnabled());
  EXPECT_FALSE(MenusLocked());
}

TEST_F(SwitchWindowTest, SilentSwitchEndsWithItsLineAndAnUnlockedWindow) {
  window_->ChooseModel(Find<QAction>("miS54"));
  window_->ChoosePort(QString::fromStdString(portName_));
  sim::SwitchFaults faults;
  faults.answer = sim::SwitchFaults::Answer::Silent;
  // The fault is set after the port is chosen and before the read, so only the read meets the
  // silent switch.
  device_->SetSwitchFaults(faults);
  ClickAndWait("bReadSetS54");
  EXPECT_EQ(Status(), "нет ответа от коммутатора (считывание настроек портов)");
  EXPECT_FALSE(MenusLocked());
  // After the failure the read can be started again.
  EXPECT_TRUE(Find<QPushButton>("bReadSetS54")->isEnabled());
}

}  // namespace
}  // namespace tolva::s54::testing
