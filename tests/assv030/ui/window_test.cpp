// The core mode through the real main window: choosing the item prepares the
// panel, a read keeps its link, a write follows it, and closing the window
// while a read lives ends it.

#include <QAction>
#include <QTimer>

#include "app/main_window.h"
#include "panel_fixture.h"

namespace tolva::assv030::test {
namespace {

class Assv030Window : public ::testing::Test {
 protected:
  void SetUp() override {
    SetPauseScalePercent(5);
    cable = VirtualPortRegistry::Create(kPort);
  }
  void TearDown() override {
    VirtualPortRegistry::Remove(kPort);
    SetPauseScalePercent(100);
  }
  static constexpr const char* kPort = "virtual:test-assv030-window";
  tolva::testing::QtManualClock manualClock;  // virtual time, for everything the test starts
  std::shared_ptr<VirtualCable> cable;
};

TEST_F(Assv030Window, ChooseReadWriteAndCloseDuringTheKeptLink) {
  sim::SimAssv030Core adapter(sim::MakeVirtualLine(cable));
  adapter.Start();
  {
    TForm1 window;
    window.ChoosePort(kPort);
    window.ChooseModel(window.findChild<QAction*>("miAssv30"));
    ASSERT_EQ(window.SelectedModel(), Model::Assv030);
    auto* panel = static_cast<TFrameAssv030*>(window.PanelAssv030());
    EXPECT_FALSE(panel->isHidden());
    EXPECT_FALSE(panel->pNetworkSetAssv30->isEnabled());
    EXPECT_FALSE(panel->pSetAllPortsAssv30->isEnabled());
    EXPECT_FALSE(panel->sSpeed1Assv30->isEnabled());
    EXPECT_TRUE(panel->bReadSetAssv30->isEnabled());

    const auto heard = [&adapter] { return !adapter.Commands().empty(); };
    {
      tolva::testing::SwitchOnWhileUnheard again(adapter, heard, 500);
      QTimer::singleShot(0, panel, [panel] { panel->bReadSetAssv30Click(); });  // returns when the dialog closes
      ASSERT_TRUE(WaitFor([&] { return panel->eImeiAssv30->text() == "30012345"; }, 30000));
    }
    ASSERT_TRUE(WaitFor([&] { return panel->pAssv30->isEnabled(); }, 5000));
    EXPECT_TRUE(panel->pNetworkSetAssv30->isEnabled());
    EXPECT_EQ(panel->sDevice1Assv30->currentIndex(), 3);
    EXPECT_TRUE(panel->HasWorker()) << "the read keeps its link";

    panel->eApnAssv30->setText("internet.beeline.ru");
    ASSERT_TRUE(panel->bWriteSetAssv30->isEnabled());
    adapter.ClearCommands();
    panel->bWriteSetAssv30->click();
    ASSERT_TRUE(WaitFor([&] { return adapter.Saved() && !panel->HasWorker(); }, 20000));
    EXPECT_EQ(adapter.Value("APN"), "internet.beeline.ru");

    // A new read keeps the link again; closing the window ends it without a freeze.
    adapter.ClearCommands();
    {
      tolva::testing::SwitchOnWhileUnheard again(adapter, heard, 500);
      QTimer::singleShot(0, panel, [panel] { panel->bReadSetAssv30Click(); });
      ASSERT_TRUE(WaitFor([&] { return panel->pNetworkSetAssv30->isEnabled(); }, 30000));
    }
    window.close();
    ASSERT_TRUE(WaitFor([&] { return !window.isVisible() && !window.GetShell().HasWorkers(); }, 15000));
  }
  adapter.Stop();
}

}  // namespace
}  // namespace tolva::assv030::test
