// The G14 panel inside the real main window: port choice, model choice, read,
// write (with the reboot-wait dialog for a factory modem) and the signal test.

#include <QAction>
#include <QLabel>
#include <QPushButton>

#include "app/main_window.h"
#include "tests/g14/ui/g14_panel_fixture.h"

namespace tolva::g14test {
namespace {

// Fixture that drives the full main window rather than a bare panel. The virtual port is named
// after the current test, so tests never share a cable.
class G14WindowTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // Pauses are scaled to 1 percent so that the waits in the code under test pass quickly;
    // TearDown sets the scale back to 100 for the tests that follow.
    SetPauseScalePercent(1);
    portName_ = std::string("virtual:g14-window-") + ::testing::UnitTest::GetInstance()->current_test_info()->name();
    cable_ = VirtualPortRegistry::Create(portName_);
    window_ = std::make_unique<TForm1>();
    // The window asks for its port through this hook, so answering with the virtual port's name
    // skips any dialog.
    window_->askPortName = [this] { return QString::fromStdString(portName_); };
    window_->show();
  }
  // Teardown runs in the reverse order of creation: the window first, then the modem, and the
  // port's registry entry last.
  void TearDown() override {
    window_.reset();
    modem_.reset();
    VirtualPortRegistry::Remove(portName_);
    SetPauseScalePercent(100);
  }

  // Each call replaces any earlier modem on the shared cable and starts it, so a test can set up
  // its line format before choosing the port.
  sim::SimG14Modem& Modem(sim::ModemKind kind) {
    modem_ = std::make_unique<sim::SimG14Modem>(sim::MakeVirtualLine(cable_), kind);
    modem_->Start();
    return *modem_;
  }
  template <typename T>
  T* Find(const char* name) const {
    T* widget = window_->findChild<T*>(QString::fromUtf8(name));
    EXPECT_NE(widget, nullptr) << name;
    return widget;
  }
  std::string Status() const { return Find<QLabel>("StatusPanel0")->text().toStdString(); }
  // The worker thread frees the worker after its end notification: wait for that too.
  bool Idle() const { return !window_->PanelG14()->HasWorker() && !window_->GetShell().HasWorkers(); }
  // Clicks the button, then pumps the Qt loop until neither the panel nor the shell holds a
  // worker. It fails after 20 seconds.
  void Click(const char* button) {
    Find<QPushButton>(button)->click();
    ASSERT_TRUE(RunQtUntil([this] { return Idle(); }, 20000)) << button << " did not end";
  }
  void Screenshot(const char* name) const {
    if (const char* dir = std::getenv("G14_WINDOW_SCREENSHOTS"))
      window_->grab().save(QString::fromUtf8(dir) + "/" + name + ".png");
  }

  tolva::testing::QtManualClock manualClock_;  // virtual time; first, so that it outlives the threads below
  std::string portName_;
  std::shared_ptr<VirtualCable> cable_;
  std::unique_ptr<TForm1> window_;
  std::unique_ptr<sim::SimG14Modem> modem_;
};

// A G14 set to 4800,8,N,1 is read, 9600 is written in its place, and then the signal test is
// started and stopped.
TEST_F(G14WindowTest, ConfiguredG14IsReadProgrammedAndTested) {
  sim::SimG14Modem& modem = Modem(sim::ModemKind::G14);
  modem.SetLineFormat(LineFormat{4800, 8, 'N', 1});
  // The read button stays off until ChooseTypedPort has picked a port.
  EXPECT_FALSE(Find<QPushButton>("bReadSetG14")->isEnabled()) << "no port chosen yet";
  window_->ChooseTypedPort();
  window_->ChooseModel(Find<QAction>("miG14"));
  ASSERT_EQ(window_->SelectedModel(), Model::G14);
  // Choosing the G14 model fills the meter list with 57 entries.
  EXPECT_EQ(Find<QComboBox>("sDeviceG14")->count(), 57);

  Click("bReadSetG14");
  EXPECT_EQ(Status(), "Чтение конфигурации завершено успешно");
  EXPECT_EQ(Find<QComboBox>("sSpeedG14")->currentText().toStdString(), "4800");
  Screenshot("g14-read");

  // Index 5 of the speed list is the 9600 that the ListensAt check expects after the write.
  Find<QComboBox>("sSpeedG14")->setCurrentIndex(5);  // 9600 by hand
  Click("bWriteSetG14");
  EXPECT_EQ(Status(), "Запись настроек завершилась успешно");
  EXPECT_EQ(modem.ListensAt(), (LineFormat{9600, 8, 'N', 1}));

  Find<QPushButton>("bSignalDiagStartG14")->click();
  QLabel* level = Find<QLabel>("lSignalLevelG14");
  // The level label gets a percent sign only once a reading has arrived, so the test is stopped
  // only after at least one answer.
  ASSERT_TRUE(RunQtUntil([&] { return level->text().contains('%'); }, 10000));
  Screenshot("g14-signal");
  Click("bSignalDiagStopG14");
  EXPECT_FALSE(Find<QLabel>("iRegistrationG14")->pixmap().isNull()) << "the G14's IP address tells its registration";
  EXPECT_TRUE(Find<QPushButton>("bReadSetG14")->isEnabled());
  EXPECT_TRUE(Find<QAction>("miDevice")->isEnabled()) << "the menus are unlocked after the test";
}

// Closing during programming asks first: No lets the write finish, Yes ends it
// and closes.
TEST_F(G14WindowTest, ClosingDuringAWriteAsksFirst) {
  sim::SimG14Modem& modem = Modem(sim::ModemKind::G14);
  modem.SetLineFormat(LineFormat{4800, 8, 'N', 1});
  window_->ChooseTypedPort();
  window_->ChooseModel(Find<QAction>("miG14"));
  Click("bReadSetG14");
  ASSERT_EQ(Status(), "Чтение конфигурации завершено успешно");
  std::vector<QString> asked;
  bool closeAnyway = false;
  // The hook's return value decides the close: false keeps the window open, true lets it close.
  window_->askBeforeClose = [&](const QString& question) {
    asked.push_back(question);
    return closeAnyway;
  };

  Find<QComboBox>("sSpeedG14")->setCurrentIndex(5);
  Find<QPushButton>("bWriteSetG14")->click();
  ASSERT_TRUE(window_->PanelG14()->HasWorker());
  // The write worker is still running here, so closing asks exactly once. The false answer leaves
  // the window visible while the write runs on to success.
  window_->close();
  ASSERT_EQ(asked.size(), 1u);
  EXPECT_EQ(asked[0].toStdString(), "Идёт запись настроек. Прервать запись и закрыть программу?");
  EXPECT_TRUE(window_->isVisible());
  ASSERT_TRUE(RunQtUntil([this] { return Idle(); }, 20000));
  EXPECT_EQ(Status(), "Запись настроек завершилась успешно");

  // A different speed, index 4, gives the second write a change of its own to make.
  closeAnyway = true;
  Find<QComboBox>("sSpeedG14")->setCurrentIndex(4);
  Find<QPushButton>("bWriteSetG14")->click();
  window_->close();
  EXPECT_EQ(asked.size(), 2u);
  EXPECT_TRUE(RunQtUntil([this] { return !window_->isVisible() && Idle(); }, 20000));
}

// With a factory Enfora, ChooseTypedPort selects Enfora1318 by itself. The read reports the modem
// as not configured, and the write must wait out a restart in the dialog.
TEST_F(G14WindowTest, FactoryEnforaIsProgrammedAfterTheRestart) {
  sim::SimG14Modem& modem = Modem(sim::ModemKind::Enfora);
  window_->ChooseTypedPort();
  ASSERT_EQ(window_->SelectedModel(), Model::Enfora1318);
  Click("bReadSetG14");
  EXPECT_EQ(Status(), "Модем не настроен");
  Screenshot("enfora-not-configured");

  QComboBox* meters = Find<QComboBox>("sDeviceG14");
  // Qt emits activated only on user interaction, so after setCurrentIndex the test emits it by
  // hand to run the panel's handler.
  meters->setCurrentIndex(43);
  emit meters->activated(43);
  ASSERT_TRUE(Find<QPushButton>("bWriteSetG14")->isEnabled());

  // The user switches the modem off and on while the dialog counts down.
  TfWriteSetWait& dialog = window_->WaitDialog();
  bool restarted = false;
  QTimer restart;
  // Polls every 50 ms until the dialog is visible with the waiting status, then powers the modem
  // on once. The restarted flag stops any second trigger.
  QObject::connect(&restart, &QTimer::timeout, [&] {
    if (restarted || !dialog.isVisible() || Status() != "Ожидание соединения с устройством...") return;
    restarted = true;
    Screenshot("enfora-wait");
    modem.PowerOnAfter(200);
  });
  restart.start(50);
  // Click pumps the event loop, so the restart timer fires while the dialog counts down.
  Click("bWriteSetG14");
  restart.stop();

  EXPECT_TRUE(restarted);
  EXPECT_FALSE(dialog.isVisible());
  EXPECT_EQ(Status(), "Запись настроек завершилась успешно");
  // After the restart the modem listens at 9600,7,E,1, the format that meter entry 43 carries.
  EXPECT_EQ(modem.ListensAt(), (LineFormat{9600, 7, 'E', 1}));
  Screenshot("enfora-written");
}

}  // namespace
}  // namespace tolva::g14test
