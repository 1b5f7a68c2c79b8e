// A driver upload as the technician sees it: the panel's driver list after
// the upload, and the question when the window is closed while it runs.

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QTableWidget>
#include <QTimer>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>

#include "app/main_window.h"
#include "core/journal/journal.h"
#include "tests/d246/ui/panel_fixture.h"

namespace tolva::d246::testing {
namespace {

namespace fs = std::filesystem;

// A scratch folder for the driver file and the journal, so that no test writes
// to the technician's own journal.
class Scratch {
 public:
  Scratch() {
    path_ = fs::temp_directory_path() /
            ("d246-upload-ui-" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) + "-" +
             ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(path_);
    fs::create_directories(path_);
    SetJournalPath((path_ / "journal.jsonl").string());
  }
  ~Scratch() {
    SetJournalPath("");
    fs::remove_all(path_);
  }
  std::string Driver(size_t size) const {
    const std::string file = (path_ / "driver.bin").string();
    std::ofstream(file, std::ios::binary) << std::string(size, '\x5A');
    return file;
  }

 private:
  fs::path path_;
};

class UploadInPanel : public ConsolePanelTest {
 protected:
  Scratch scratch;
};

TEST_F(UploadInPanel, TheDriverListShowsTheUploadedDriver) {
  device->SetDrivers({{"m23x.bin", "20480"}});
  ClickAndWait("btnReadConfig");
  ASSERT_EQ(Find<QTableWidget>("tblDrivers")->rowCount(), 1);
  const QString serial = Find<QLineEdit>("eImeiD246")->text();
  ASSERT_FALSE(serial.isEmpty());

  Find<QLineEdit>("edtNameDriver")->setText("TEM104");
  Find<QLineEdit>("edtFileDriver")->setText(QString::fromStdString(scratch.Driver(300)));
  ClickAndWait("btnWriteDriver", 60000);
  EXPECT_EQ(window.LastStatus(), "Запись файла завершилась успешно");
  ASSERT_EQ(Find<QTableWidget>("tblDrivers")->rowCount(), 2);
  EXPECT_EQ(Cell("tblDrivers", 1, 0), "TEM104");
  EXPECT_EQ(Cell("tblDrivers", 1, 1), "384");
  EXPECT_EQ(Find<QLineEdit>("eImeiD246")->text(), serial) << "the rest of the read stays on screen";
}

// Answers the message box the window opens, once it is open: the nested loop
// of the box runs this timer, so no fixed wait is needed.
class BoxAnswerer {
 public:
  explicit BoxAnswerer(QMessageBox::StandardButton answer) {
    QObject::connect(&timer_, &QTimer::timeout, [this, answer] {
      auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
      if (box == nullptr || !box->isVisible()) return;
      questions.push_back(box->text().toStdString());
      defaultIsNo.push_back(box->defaultButton() == box->button(QMessageBox::No));
      box->button(answer)->click();
    });
    timer_.start(10);
  }

  std::vector<std::string> questions;
  std::vector<bool> defaultIsNo;

 private:
  QTimer timer_;
};

class UploadInWindow : public ::testing::Test {
 protected:
  void SetUp() override {
    SetPauseScalePercent(5);
    portName_ = std::string("virtual:d246-upload-") + ::testing::UnitTest::GetInstance()->current_test_info()->name();
    auto cable = VirtualPortRegistry::Create(portName_);
    device = std::make_unique<sim::ConsoleDevice>(sim::MakeVirtualLine(cable));
    device->Start();
    window = std::make_unique<TForm1>();
    window->askPortName = [this] { return QString::fromStdString(portName_); };
    window->show();
    window->ChooseTypedPort();
    window->ChooseModel(window->findChild<QAction*>("miPultD246"));
    panel = dynamic_cast<TFrameD246*>(window->PanelD246());
    ASSERT_NE(panel, nullptr);
  }
  void TearDown() override {
    window.reset();
    device.reset();
    VirtualPortRegistry::Remove(portName_);
    SetPauseScalePercent(100);
  }

  // The worker thread frees the worker after its end notification: wait for that too.
  bool Idle() const { return !panel->HasWorker() && !window->GetShell().HasWorkers(); }
  std::string Status() const { return window->findChild<QLabel*>("StatusPanel0")->text().toStdString(); }
  void StartUpload() {
    panel->findChild<QLineEdit*>("edtNameDriver")->setText("TEM104");
    panel->findChild<QLineEdit*>("edtFileDriver")->setText(QString::fromStdString(scratch.Driver(3000)));
    panel->findChild<QPushButton*>("btnWriteDriver")->click();
    ASSERT_TRUE(panel->HasWorker());
  }

  tolva::testing::QtManualClock manualClock;  // virtual time; first, so that it outlives the threads below
  Scratch scratch;
  std::unique_ptr<sim::ConsoleDevice> device;
  std::unique_ptr<TForm1> window;
  TFrameD246* panel = nullptr;

 private:
  std::string portName_;
};

TEST_F(UploadInWindow, ClosingAsksFirstAndNoLetsTheUploadFinish) {
  sim::UploadBehaviour late;
  late.inviteDelayMs = 1500;  // the question is answered while the upload waits for the console
  device->SetUploadBehaviour(late);
  StartUpload();
  {
    BoxAnswerer no(QMessageBox::No);
    window->close();
    ASSERT_EQ(no.questions.size(), 1u);
    EXPECT_EQ(no.questions[0], "Идёт запись настроек. Прервать запись и закрыть программу?");
    EXPECT_TRUE(no.defaultIsNo[0]);
  }
  EXPECT_TRUE(window->isVisible());
  ASSERT_TRUE(RunUntil([this] { return Idle(); }, 60000));
  EXPECT_EQ(Status(), "Запись файла завершилась успешно");
  EXPECT_TRUE(device->LastUpload().finished);
  EXPECT_TRUE(window->isVisible());
}

TEST_F(UploadInWindow, YesEndsTheUploadAndTheWindowCloses) {
  sim::UploadBehaviour silent;
  silent.invite = false;  // left alone, the upload would wait 14 s for the console
  device->SetUploadBehaviour(silent);
  StartUpload();
  BoxAnswerer yes(QMessageBox::Yes);
  window->close();
  ASSERT_EQ(yes.questions.size(), 1u);
  EXPECT_TRUE(RunUntil([this] { return !window->isVisible() && Idle(); }, 10000));
  EXPECT_FALSE(device->LastUpload().finished);
}

}  // namespace
}  // namespace tolva::d246::testing
