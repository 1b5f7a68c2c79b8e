// The automatic model switch through the real main window, both ways: a T75
// read meeting a G27 banner, a G27 read meeting a T75 banner.

#include <QAction>
#include <QTimer>

#include "app/main_window.h"
#include "devices/g27/ui/frame_g27.h"
#include "panel_fixture.h"
#include "sim/g27/g27_device.h"

namespace tolva::t75::test {
namespace {

class T75WindowSwitch : public ::testing::Test {
 protected:
  void SetUp() override {
    SetPauseScalePercent(5);
    cable = VirtualPortRegistry::Create(kPort);
  }
  void TearDown() override {
    VirtualPortRegistry::Remove(kPort);
    SetPauseScalePercent(100);
  }

  // Switches device on until the window has chosen model (the read's banner
  // wait runs in a modal dialog, so the timer repeats from inside it).
  static bool SwitchOnUntilChosen(sim::SimDevice& device, TForm1& window, Model model) {
    tolva::testing::SwitchOnWhileUnheard again(device, [&device] { return !device.Commands().empty(); }, 500);
    return WaitFor([&] { return window.SelectedModel() == model; }, 30000);
  }

  static void Close(TForm1& window) {
    window.close();
    WaitFor([&] { return !window.isVisible() && !window.GetShell().HasWorkers(); }, 10000);
  }

  static constexpr const char* kPort = "virtual:test-t75-switch";
  tolva::testing::QtManualClock manualClock;  // virtual time, for everything the test starts
  std::shared_ptr<VirtualCable> cable;
};

TEST_F(T75WindowSwitch, AT75ReadMeetingAG27BannerShowsAndReadsTheG27Panel) {
  sim::SimG27 modem(sim::MakeVirtualLine(cable), sim::G27Model::G27, "5.3.4724.30000");
  modem.Start();
  {
    TForm1 window;
    window.ChoosePort(kPort);
    window.ChooseModel(window.findChild<QAction*>("miT75"));
    auto* t75 = static_cast<TFrameT75*>(window.PanelT75());
    auto* g27 = static_cast<TFrameG27*>(window.PanelG27());
    ASSERT_EQ(window.SelectedModel(), Model::T75);

    QTimer::singleShot(0, t75, [t75] { t75->bReadSetT75Click(); });  // returns when the wait dialog closes
    ASSERT_TRUE(SwitchOnUntilChosen(modem, window, Model::G27));
    ASSERT_TRUE(WaitFor([&] { return !g27->eImeiG27->text().isEmpty(); }, 20000));
    EXPECT_FALSE(g27->isHidden());
    EXPECT_TRUE(t75->isHidden());
    EXPECT_TRUE(window.findChild<QAction*>("miG27")->isChecked());
    EXPECT_EQ(g27->eVersionG27->text(), "5.3.4724.30000");
    Close(window);
  }
  modem.Stop();
}

TEST_F(T75WindowSwitch, AG27ReadMeetingAT75BannerShowsAndReadsTheT75Panel) {
  sim::SimT75 modem(sim::MakeVirtualLine(cable), sim::T75Model::T75B);
  modem.Start();
  {
    TForm1 window;
    window.ChoosePort(kPort);
    window.ChooseModel(window.findChild<QAction*>("miG27"));
    auto* t75 = static_cast<TFrameT75*>(window.PanelT75());
    auto* g27 = static_cast<TFrameG27*>(window.PanelG27());

    QTimer::singleShot(0, g27, [g27] { g27->bReadSetG27Click(); });
    ASSERT_TRUE(SwitchOnUntilChosen(modem, window, Model::T75));
    ASSERT_TRUE(WaitFor([&] { return !t75->eImeiT75->text().isEmpty(); }, 20000));
    EXPECT_FALSE(t75->isHidden());
    EXPECT_TRUE(g27->isHidden());
    EXPECT_TRUE(window.findChild<QAction*>("miT75")->isChecked());
    EXPECT_EQ(t75->eVersionT75->text(), "2.03");
    EXPECT_EQ(t75->cbModeT75->currentText(), "ROUTER");
    EXPECT_TRUE(t75->HasWorker()) << "the T75 read keeps its link";
    Close(window);
  }
  modem.Stop();
}

}  // namespace
}  // namespace tolva::t75::test
