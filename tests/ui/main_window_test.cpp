// The main window: start-up state, menus, the port menu, status and progress,
// the reboot-wait dialog, and closing while an operation runs.
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QElapsedTimer>
#include <QKeyEvent>
#include <QLabel>
#include <QMenu>
#include <QProgressBar>
#include <QThread>
#include <functional>

#include "core/link/model_codes.h"
#include "core/settings/presets.h"
#include "core/serial/virtual_port.h"
#include "app/main_window.h"
#include "core/ops/worker.h"
#include "sim/sim_device.h"
#include "tests/support/stand_in_window.h"

namespace tolva {
namespace {

using testing::RunQtUntil;

QString StatusText(TForm1& window) { return window.findChild<QLabel*>("StatusPanel0")->text(); }

QAction* Action(TForm1& window, const char* name) { return window.findChild<QAction*>(name); }

// A worker that waits for the banner, then asks a command again and again.
class BusyWorker : public Worker {
 public:
  BusyWorker(Shell& shell, Variant variant) : Worker(shell, variant, "Ошибка: ") {}

 protected:
  void Execute() override {
    if (!StandardOpening()) return;
    std::string answer;
    while (!TerminateRequested()) SendAndWait("AT$SLOW?", 1, answer, 10, true, 300, true, false);
  }
};

using DeviceOnCable = sim::PlainSimDevice;

class MainWindowTest : public ::testing::Test {
 protected:
  void SetUp() override {
    window = std::make_unique<TForm1>();
    window->listPorts = [this] { return ports; };
  }
  void TearDown() override {
    window.reset();
    device.reset();
    if (!portName.empty()) VirtualPortRegistry::Remove(portName);
  }
  void AttachDevice(const std::string& name) {
    portName = "virtual:" + name;
    auto cable = VirtualPortRegistry::Create(portName);
    device = std::make_unique<DeviceOnCable>(sim::MakeVirtualLine(cable));
    device->SetBanner("\r\nTOLVA-G27 READY\r\n");
    device->Start();
    window->GetShell().Link().SetPortName(portName);
  }

  std::vector<std::string> ports{"/dev/ttyS0", "/dev/ttyUSB0"};
  std::unique_ptr<TForm1> window;
  std::unique_ptr<DeviceOnCable> device;
  std::string portName;
};

TEST_F(MainWindowTest, StartsWithTheEnforaOnTheG14PanelAndNoPort) {
  EXPECT_EQ(window->windowTitle(), QString::fromUtf8("Программа по настройке устройств ООО «НТЦ «ТОЛВА» v4.0.5"));
  EXPECT_EQ(window->SelectedModel(), Model::Enfora1318);
  EXPECT_TRUE(Action(*window, "miEnfora")->isChecked());
  EXPECT_EQ(Action(*window, "miComPort")->text(), QString::fromUtf8("Сом-порт: не выбран"));
  EXPECT_EQ(Action(*window, "miDevice")->text(), QString::fromUtf8("Устройство: Enfora1318"));
  EXPECT_FALSE(Action(*window, "miG27X")->isVisible());
  EXPECT_FALSE(Action(*window, "miHelpItem")->isVisible());
  EXPECT_FALSE(Action(*window, "miHelpItemCables")->isVisible());
  EXPECT_TRUE(Action(*window, "miHelpItemSpeed")->isVisible());
  EXPECT_FALSE(window->PanelG14()->isHidden());
  for (DevicePanel* panel : {window->PanelS54(), window->PanelG27(), window->PanelG27X(), window->PanelAssv030(),
                             window->PanelT75(), window->PanelD246()}) {
    EXPECT_TRUE(panel->isHidden()) << panel->objectName().toStdString();
  }
  EXPECT_EQ(window->GetShell().Link().PortName(), "");
  EXPECT_EQ(PresetCount, 57);
  EXPECT_EQ(window->findChild<QProgressBar*>("ProgressBar")->maximum(), 12);
}

TEST_F(MainWindowTest, ChoosingAModelShowsItsPanelAndChoosingItAgainChangesNothing) {
  Action(*window, "miG27")->trigger();
  EXPECT_EQ(window->SelectedModel(), Model::G27);
  EXPECT_FALSE(window->PanelG27()->isHidden());
  EXPECT_TRUE(window->PanelG14()->isHidden());
  EXPECT_EQ(Action(*window, "miDevice")->text(), QString::fromUtf8("Устройство: ТОЛВА G27"));

  window->ShowStatusLine("Чтение завершено");
  Action(*window, "miG27")->trigger();
  EXPECT_EQ(StatusText(*window), QString::fromUtf8("Чтение завершено"));
  EXPECT_TRUE(Action(*window, "miG27")->isChecked());

  Action(*window, "miPultD246")->trigger();
  EXPECT_EQ(window->SelectedModel(), Model::D246);
  EXPECT_FALSE(window->PanelD246()->isHidden());
  EXPECT_TRUE(window->PanelG27()->isHidden());
  EXPECT_TRUE(StatusText(*window).isEmpty());
}

TEST_F(MainWindowTest, PortMenuListsTheSystemPortsAndKeepsTheCheckedOne) {
  window->miComPortClick();
  QAction* second = window->findChild<QAction*>("ComPort1");
  ASSERT_NE(second, nullptr);
  EXPECT_EQ(second->text(), "/dev/ttyUSB0");
  second->trigger();
  EXPECT_EQ(window->GetShell().Link().PortName(), "/dev/ttyUSB0");
  EXPECT_EQ(Action(*window, "miComPort")->text(), QString::fromUtf8("Сом-порт: /dev/ttyUSB0"));

  ports = {"/dev/ttyACM0", "/dev/ttyUSB0"};
  window->miComPortClick();
  QAction* kept = window->findChild<QAction*>("ComPort1");
  ASSERT_NE(kept, nullptr);
  EXPECT_EQ(kept->text(), "/dev/ttyUSB0");
  EXPECT_TRUE(kept->isChecked());
  EXPECT_FALSE(window->findChild<QAction*>("ComPort0")->isChecked());

  ports.clear();
  window->miComPortClick();
  EXPECT_EQ(window->findChild<QAction*>("ComPort0"), nullptr);
  EXPECT_EQ(window->GetShell().Link().PortName(), "/dev/ttyUSB0");
}

TEST_F(MainWindowTest, ATypedPortIsChosenAndStaysInTheMenu) {
  window->askPortName = [] { return QStringLiteral("/dev/pts/7"); };
  window->miComPortClick();
  Action(*window, "miComPortOther")->trigger();
  EXPECT_EQ(window->GetShell().Link().PortName(), "/dev/pts/7");
  window->miComPortClick();
  QAction* typed = window->findChild<QAction*>("ComPort2");
  ASSERT_NE(typed, nullptr);
  EXPECT_EQ(typed->text(), "/dev/pts/7");
  EXPECT_TRUE(typed->isChecked());
}

TEST_F(MainWindowTest, ProgressShowsEndlessActivityAndClipsThePosition) {
  auto* bar = window->findChild<QProgressBar*>("ProgressBar");
  window->ShowProgressBar(0, 0);
  EXPECT_EQ(bar->maximum(), 0);
  window->ShowProgressBar(21, 25);
  EXPECT_EQ(bar->maximum(), 21);
  EXPECT_EQ(bar->value(), 21);
  window->StepProgressBar();
  EXPECT_EQ(bar->value(), 21);
  window->ShowProgressBar(1, 1);
  EXPECT_EQ(bar->value(), bar->maximum());
}

TEST_F(MainWindowTest, LockingDisablesTheMenusUntilUnlocked) {
  window->LockControls();
  for (const char* name : {"miComPort", "miDevice", "miHelp"}) EXPECT_FALSE(Action(*window, name)->isEnabled());
  window->UnlockControls();
  for (const char* name : {"miComPort", "miDevice", "miHelp"}) EXPECT_TRUE(Action(*window, name)->isEnabled());
}

TEST_F(MainWindowTest, EscapeInTheWaitDialogEndsTheBannerWait) {
  AttachDevice("escape");
  WorkerSlot slot;
  auto* worker = new BusyWorker(window->GetShell(), Worker::Variant::Plain);
  slot.Attach(worker);
  window->LockControls();
  worker->onDone = [&slot, this] {
    window->UnlockControls();
    slot.OnWorkerDone();
  };
  worker->Start();
  TfWriteSetWait& dialog = window->WaitDialog();
  dialog.ShowFor(&slot);
  ASSERT_TRUE(RunQtUntil([&] { return StatusText(*window) == QString::fromUtf8("Установка связи с устройством..."); },
                        3000));
  QKeyEvent escape(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
  QApplication::sendEvent(&dialog, &escape);
  EXPECT_FALSE(dialog.isVisible());
  EXPECT_TRUE(dialog.UserAborted);
  ASSERT_TRUE(RunQtUntil([&] { return !slot.Running(); }, 3000));
  EXPECT_EQ(StatusText(*window), QString::fromUtf8("Ожидание прервано"));
  EXPECT_TRUE(Action(*window, "miDevice")->isEnabled());
  EXPECT_EQ(dialog.WorkerRef, nullptr);
}

TEST_F(MainWindowTest, TheDeviceAnnouncingItselfClosesTheWaitDialog) {
  AttachDevice("announce");
  WorkerSlot slot;
  auto* worker = new BusyWorker(window->GetShell(), Worker::Variant::ForcedStop);
  slot.Attach(worker);
  worker->Start();
  TfWriteSetWait& dialog = window->WaitDialog();
  dialog.WaitSeconds = 60;
  dialog.ShowFor(&slot);
  device->PowerOnAfter(300);
  ASSERT_TRUE(RunQtUntil([&] { return !dialog.isVisible(); }, 5000));
  EXPECT_FALSE(dialog.UserAborted);
  EXPECT_EQ(dialog.WaitSeconds, 30);
  EXPECT_TRUE(slot.Running());  // the read goes on
  slot.StopWorker(true, nullptr);
  ASSERT_TRUE(RunQtUntil([&] { return !slot.Running(); }, 3000));
}

TEST_F(MainWindowTest, WaitDialogPutsTheCountdownBelowALongMessageAndStopsAtZero) {
  TfWriteSetWait& dialog = window->WaitDialog();
  struct Case {
    QString message;
    bool below;
  };
  const Case cases[] = {
      {QString::fromUtf8("Перезагрузите устройство!"), false},
      {QString(26, QChar(0x0416)), true},  // 26 Cyrillic letters: 52 bytes
      {QString(25, QChar(0x0416)), false},
  };
  for (const Case& c : cases) {
    dialog.WaitSeconds = 1;
    dialog.WaitMessage = c.message;
    dialog.ShowFor(nullptr);
    EXPECT_EQ(dialog.Label1->text(), c.message);
    const bool below = dialog.Label2->geometry().top() >= dialog.Label1->geometry().bottom();
    EXPECT_EQ(below, c.below) << c.message.toStdString();
    ASSERT_TRUE(RunQtUntil([&] { return dialog.lblTime->text() == "00:00:00"; }, 3000));
    QThread::msleep(200);
    QApplication::processEvents();
    EXPECT_EQ(dialog.lblTime->text(), "00:00:00");
    EXPECT_TRUE(dialog.isVisible());
    dialog.CloseWaitDialog();
    EXPECT_FALSE(dialog.isVisible());
    EXPECT_EQ(dialog.WaitSeconds, 30);
    EXPECT_EQ(dialog.WaitMessage, QString::fromUtf8("Перезагрузите устройство!"));
  }
}

TEST_F(MainWindowTest, ClosingTheWindowDuringAnOperationEndsItFirst) {
  AttachDevice("closing");
  sim::Faults faults;
  faults.silentOn = {"AT$SLOW?"};
  device->SetFaults(faults);
  device->PowerOnAfter(100);
  window->show();
  auto* worker = new BusyWorker(window->GetShell(), Worker::Variant::Plain);
  worker->Start();
  ASSERT_TRUE(RunQtUntil(
      [&] {
        const auto commands = device->Commands();
        return std::find(commands.begin(), commands.end(), "AT$SLOW?") != commands.end();
      },
      5000));
  QElapsedTimer timer;
  timer.start();
  EXPECT_TRUE(window->close());
  EXPECT_LT(timer.elapsed(), 3000);
  EXPECT_FALSE(window->GetShell().HasWorkers());
  window.reset();  // nothing of the ended worker may touch the window afterwards
  QApplication::processEvents();
}

}  // namespace
}  // namespace tolva
