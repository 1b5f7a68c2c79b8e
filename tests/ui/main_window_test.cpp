// The main window: start-up state, menus, the port menu, status and progress,
// the reboot-wait dialog, and closing while an operation runs.
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QInputDialog>
#include <QTemporaryDir>
#include <QTimer>
#include <QKeyEvent>
#include <QLabel>
#include <QMenu>
#include <QProgressBar>
#include <QPushButton>
#include <QScreen>
#include <QThread>
#include <atomic>
#include <functional>
#include <optional>
#include <set>
#include <thread>

#include "core/link/model_codes.h"
#include "core/settings/presets.h"
#include "core/serial/virtual_port.h"
#include "app/main_window.h"
#include "core/link/serial_link.h"
#include "core/ops/time_seam.h"
#include "core/ops/worker.h"
#include "devices/g27/ui/frame_g27.h"
#include "sim/g27/g27_device.h"
#include "sim/sim_device.h"
#include "tests/support/device_line.h"
#include "tests/support/qt_manual_clock.h"
#include "tests/support/stand_in_window.h"

namespace tolva {
namespace {

using testing::RunQtUntil;

// Every status check below reads this label, so the window's first status panel must keep the
// object name StatusPanel0; a missing label makes findChild return nullptr.
QString StatusText(TForm1& window) { return window.findChild<QLabel*>("StatusPanel0")->text(); }

// Menu items are found by object name, so a renamed action makes this return nullptr and the
// caller's next call fails.
QAction* Action(TForm1& window, const char* name) { return window.findChild<QAction*>(name); }

// A worker that waits for the banner, then asks a command again and again.
class BusyWorker : public Worker {
 public:
  // The variant is passed through unchanged: the escape and close tests use Plain, the announcing
  // test ForcedStop.
  BusyWorker(Shell& shell, Variant variant) : Worker(shell, variant, "Ошибка: ") {}

 protected:
  void Execute() override {
    // If the opening fails or is abandoned, the worker ends without sending AT$SLOW? at all.
    if (!StandardOpening()) return;
    std::string answer;
    while (!TerminateRequested()) SendAndWait("AT$SLOW?", 1, answer, 10, true, 300, true, false);
  }
};

using DeviceOnCable = sim::PlainSimDevice;

// Each test gets a fresh TForm1 whose port listing is replaced, so no real serial ports are ever
// enumerated.
class MainWindowTest : public ::testing::Test {
 protected:
  void SetUp() override {
    window = std::make_unique<TForm1>();
    // The lambda reads the ports member on each call, so a test that reassigns ports changes what
    // the next menu rebuild lists.
    window->listPorts = [this] { return ports; };
  }
  void TearDown() override {
    // The window goes first, then the simulated device, then the registry entry, so the port is
    // unregistered only once nothing built on it is left.
    window.reset();
    device.reset();
    // Only AttachDevice sets portName, so tests without a device leave the registry alone.
    if (!portName.empty()) VirtualPortRegistry::Remove(portName);
  }
  // The port is named "virtual:" plus name; the simulator sits on the device end of the cable and
  // announces itself with a G27 banner.
  void AttachDevice(const std::string& name) {
    portName = "virtual:" + name;
    auto cable = VirtualPortRegistry::Create(portName);
    device = std::make_unique<DeviceOnCable>(sim::MakeVirtualLine(cable));
    device->SetBanner("\r\nTOLVA-G27 READY\r\n");
    device->Start();
    // The shell's link is pointed at the port directly, bypassing the port menu, so the window's
    // port caption is not updated here.
    window->GetShell().Link().SetPortName(portName);
  }

  // Menu items take their names from list order: /dev/ttyS0 becomes ComPort0 and /dev/ttyUSB0
  // becomes ComPort1.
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
  // The set-up guide and the wiring catalogue are offered in the help menu.
  EXPECT_TRUE(Action(*window, "miHelpItem")->isVisible());
  EXPECT_TRUE(Action(*window, "miHelpItemCables")->isVisible());
  EXPECT_TRUE(Action(*window, "miHelpItemSpeed")->isVisible());
  EXPECT_FALSE(window->PanelG14()->isHidden());
  for (DevicePanel* panel : {window->PanelS54(), window->PanelG27(), window->PanelG27X(), window->PanelAssv030(),
                             window->PanelT75(), window->PanelD246()}) {
    EXPECT_TRUE(panel->isHidden()) << panel->objectName().toStdString();
  }
  EXPECT_EQ(window->GetShell().Link().PortName(), "");
  // The preset table's size is checked here too, so adding or removing a preset changes this
  // expected count.
  EXPECT_EQ(PresetCount, 57);
  EXPECT_EQ(window->findChild<QProgressBar*>("ProgressBar")->maximum(), 12);
}

TEST_F(MainWindowTest, ChoosingAModelShowsItsPanelAndChoosingItAgainChangesNothing) {
  Action(*window, "miG27")->trigger();
  EXPECT_EQ(window->SelectedModel(), Model::G27);
  EXPECT_FALSE(window->PanelG27()->isHidden());
  EXPECT_TRUE(window->PanelG14()->isHidden());
  EXPECT_EQ(Action(*window, "miDevice")->text(), QString::fromUtf8("Устройство: ТОЛВА G27"));

  // A status line set before the repeated choice shows whether choosing the same model again
  // resets anything; it must survive.
  window->ShowStatusLine("Чтение завершено");
  Action(*window, "miG27")->trigger();
  EXPECT_EQ(StatusText(*window), QString::fromUtf8("Чтение завершено"));
  EXPECT_TRUE(Action(*window, "miG27")->isChecked());

  Action(*window, "miPultD246")->trigger();
  EXPECT_EQ(window->SelectedModel(), Model::D246);
  EXPECT_FALSE(window->PanelD246()->isHidden());
  EXPECT_TRUE(window->PanelG27()->isHidden());
  // Moving to a different model clears the status line, unlike the repeated choice above.
  EXPECT_TRUE(StatusText(*window).isEmpty());
}

// Panels are built when first chosen; each still stands above the progress bar.
TEST_F(MainWindowTest, EveryPanelStandsAboveTheProgressBarHoweverLateItWasBuilt) {
  // The window must be shown for layouts to assign the geometry compared below.
  window->show();
  auto* bar = window->findChild<QProgressBar*>("ProgressBar");
  for (const char* item : {"miT75", "miS54", "miG27", "miG27X", "miAssv30", "miPultD246", "miG14"}) {
    Action(*window, item)->trigger();
    // Panels built on first choice have no settled geometry until the central layout is activated.
    window->centralWidget()->layout()->activate();
    DevicePanel* shown = nullptr;
    // The panel left unhidden after the loop is the one the menu item just showed.
    for (DevicePanel* panel : window->findChildren<DevicePanel*>()) {
      if (!panel->isHidden()) shown = panel;
    }
    ASSERT_NE(shown, nullptr) << item;
    // The bar's top is mapped into central-widget coordinates, the same frame the panel's geometry
    // is compared in.
    const int barTop = bar->mapTo(window->centralWidget(), QPoint(0, 0)).y();
    EXPECT_LE(shown->geometry().bottom(), barTop) << item;
  }
}

TEST_F(MainWindowTest, PortMenuListsTheSystemPortsAndKeepsTheCheckedOne) {
  // Rebuilding the menu calls listPorts, so the ComPort actions exist only after this click.
  window->miComPortClick();
  QAction* second = window->findChild<QAction*>("ComPort1");
  ASSERT_NE(second, nullptr);
  EXPECT_EQ(second->text(), "/dev/ttyUSB0");
  second->trigger();
  EXPECT_EQ(window->GetShell().Link().PortName(), "/dev/ttyUSB0");
  EXPECT_EQ(Action(*window, "miComPort")->text(), QString::fromUtf8("Сом-порт: /dev/ttyUSB0"));

  // /dev/ttyUSB0 keeps index 1 in the new list, so ComPort1 must still be the checked item while
  // ComPort0 is a new, unchecked port.
  ports = {"/dev/ttyACM0", "/dev/ttyUSB0"};
  window->miComPortClick();
  QAction* kept = window->findChild<QAction*>("ComPort1");
  ASSERT_NE(kept, nullptr);
  EXPECT_EQ(kept->text(), "/dev/ttyUSB0");
  EXPECT_TRUE(kept->isChecked());
  EXPECT_FALSE(window->findChild<QAction*>("ComPort0")->isChecked());

  ports.clear();
  // With no system ports the menu has no ComPort items, yet the chosen port on the link is left as
  // it was.
  window->miComPortClick();
  EXPECT_EQ(window->findChild<QAction*>("ComPort0"), nullptr);
  EXPECT_EQ(window->GetShell().Link().PortName(), "/dev/ttyUSB0");
}

TEST_F(MainWindowTest, ATypedPortIsChosenAndStaysInTheMenu) {
  // Every typed path is treated as present, and the name dialog is replaced by a fixed answer.
  window->portExists = [](const QString&) { return true; };
  window->askPortName = [] { return QStringLiteral("/dev/pts/7"); };
  window->miComPortClick();
  Action(*window, "miComPortOther")->trigger();
  EXPECT_EQ(window->GetShell().Link().PortName(), "/dev/pts/7");
  window->miComPortClick();
  // Typed ports follow the two system ports, so the first typed one becomes ComPort2.
  QAction* typed = window->findChild<QAction*>("ComPort2");
  ASSERT_NE(typed, nullptr);
  EXPECT_EQ(typed->text(), "/dev/pts/7");
  EXPECT_TRUE(typed->isChecked());
}

// Typed ports whose device has gone leave the menu when it is rebuilt, the
// chosen one too (the caption still names it); each port is listed once,
// however its path was written.
TEST_F(MainWindowTest, TypedPortsThatHaveGoneLeaveTheMenuAndEachIsListedOnce) {
  std::set<QString> present{"/dev/pts/7", "/dev/pts/8", "/dev/pts/9"};
  // present is captured by reference, so shrinking it later decides which typed ports survive the
  // next rebuild.
  window->portExists = [&present](const QString& name) { return present.count(name) != 0; };
  QString typed;
  window->askPortName = [&typed] { return typed; };
  // Rebuilds the menu and collects the captions of the ComPort items, in menu order.
  const auto listed = [this] {
    window->miComPortClick();
    std::vector<QString> names;
    for (QAction* action : window->findChild<QMenu*>("miComPortMenu")->actions()) {
      if (action->objectName().startsWith("ComPort")) names.push_back(action->text());
    }
    return names;
  };
  // " /dev//pts/8/ " must fold into /dev/pts/8 and /dev/ttyUSB0 into the system entry, so five
  // typings give only three typed items.
  for (const char* name : {"/dev/pts/7", "/dev/pts/8", " /dev//pts/8/ ", "/dev/pts/9", "/dev/ttyUSB0"}) {
    typed = QString::fromUtf8(name);
    window->miComPortClick();
    Action(*window, "miComPortOther")->trigger();
  }
  EXPECT_EQ(listed(), (std::vector<QString>{"/dev/ttyS0", "/dev/ttyUSB0", "/dev/pts/7", "/dev/pts/8", "/dev/pts/9"}));
  typed = "/dev/pts/9";
  // No rebuild here: the menu item stays usable, and the typed /dev/pts/9 becomes the chosen port
  // again.
  Action(*window, "miComPortOther")->trigger();
  ASSERT_EQ(window->GetShell().Link().PortName(), "/dev/pts/9");

  // /dev/pts/7 and the chosen /dev/pts/9 vanish; only /dev/pts/8 stays listed, while the link and
  // caption keep naming /dev/pts/9.
  present = {"/dev/pts/8"};  // two devices gone, the chosen one among them
  EXPECT_EQ(listed(), (std::vector<QString>{"/dev/ttyS0", "/dev/ttyUSB0", "/dev/pts/8"}));
  EXPECT_EQ(window->GetShell().Link().PortName(), "/dev/pts/9");
  EXPECT_EQ(Action(*window, "miComPort")->text(), QString::fromUtf8("Сом-порт: /dev/pts/9"));
}

// A link to a listed port is that port: choosing it checks the listed item.
TEST_F(MainWindowTest, ATypedLinkToAListedPortIsThatPort) {
  QTemporaryDir folder;
  ASSERT_TRUE(folder.isValid());
  const QString device = folder.filePath("ttyUSB7");
  const QString link = folder.filePath("by-id-adapter");
  // The file must exist for the link to point at a real path; only its name matters, not its
  // contents.
  QFile(device).open(QIODevice::WriteOnly);
  ASSERT_TRUE(QFile::link(device, link));
  ports = {device.toStdString()};
  window->askPortName = [&link] { return link; };
  window->miComPortClick();
  Action(*window, "miComPortOther")->trigger();
  // The link is resolved to its target, so the chosen port is the listed device, not the link
  // path.
  EXPECT_EQ(window->GetShell().Link().PortName(), device.toStdString());
  window->miComPortClick();
  EXPECT_TRUE(window->findChild<QAction*>("ComPort0")->isChecked());
  // No ComPort1 proves the typed link was not added as a second entry.
  EXPECT_EQ(window->findChild<QAction*>("ComPort1"), nullptr);
}

// "Другой порт..." opens with the current port's path to edit.
TEST_F(MainWindowTest, TheTypedPortDialogStartsFromTheCurrentPort) {
  window->GetShell().Link().SetPortName("/dev/pts/4");
  // With the hook cleared, the window opens its real input dialog, which runs modally.
  window->askPortName = nullptr;
  QString offered;
  QTimer answer;
  // Triggering the action blocks inside the modal dialog, so a 5 ms timer polls for it from within
  // that loop, reads what it offers, types a new path and accepts.
  QObject::connect(&answer, &QTimer::timeout, [&] {
    auto* dialog = qobject_cast<QInputDialog*>(QApplication::activeModalWidget());
    // Ticks that come before the dialog opens do nothing.
    if (dialog == nullptr) return;
    offered = dialog->textValue();
    dialog->setTextValue("/dev/pts/5");
    dialog->accept();
  });
  answer.start(5);
  window->miComPortClick();
  Action(*window, "miComPortOther")->trigger();
  // The timer is stopped once the dialog has returned, so later modal widgets are not answered.
  answer.stop();
  EXPECT_EQ(offered, "/dev/pts/4");
  EXPECT_EQ(window->GetShell().Link().PortName(), "/dev/pts/5");
}

// Every model choice centres the window, also between models of one panel.
TEST_F(MainWindowTest, EveryModelChoiceCentresTheWindow) {
  window->show();
  const QRect screen = window->screen()->geometry();
  for (const char* item : {"miG27", "miG27Nano", "miH48", "miS54"}) {
    SCOPED_TRACE(item);
    // Moving the window 5 and 7 pixels from the screen's corner before each choice makes a missing
    // re-centre visible.
    window->move(screen.topLeft() + QPoint(5, 7));
    Action(*window, item)->trigger();
    const QRect frame = window->frameGeometry();
    // A one-pixel tolerance allows for halving odd frame or screen sizes.
    EXPECT_LE(std::abs(frame.center().x() - screen.center().x()), 1);
    EXPECT_LE(std::abs(frame.center().y() - screen.center().y()), 1);
  }
}

TEST_F(MainWindowTest, ProgressShowsEndlessActivityAndClipsThePosition) {
  auto* bar = window->findChild<QProgressBar*>("ProgressBar");
  // A maximum of 0 is Qt's endless busy indicator.
  window->ShowProgressBar(0, 0);
  EXPECT_EQ(bar->maximum(), 0);
  // The first argument becomes the maximum and the position is clipped to it: 25 against 21 shows
  // 21.
  window->ShowProgressBar(21, 25);
  EXPECT_EQ(bar->maximum(), 21);
  EXPECT_EQ(bar->value(), 21);
  // Stepping at the maximum leaves the value at 21.
  window->StepProgressBar();
  EXPECT_EQ(bar->value(), 21);
  // A one-step bar set to its end shows as full.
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
  // The slot holds the worker for the wait dialog; onDone below unlocks the menus before telling
  // the slot the worker has finished.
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
  // The dialog is bound to the slot, so Escape in it can reach the worker waiting for the banner.
  dialog.ShowFor(&slot);
  // This status line shows the worker has reached its banner wait; the device was started but
  // never switched on, so no banner comes.
  ASSERT_TRUE(RunQtUntil([&] { return StatusText(*window) == QString::fromUtf8("Установка связи с устройством..."); },
                        3000));
  QKeyEvent escape(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
  // The key event is delivered synchronously, so the dialog is already hidden and the abort flag
  // set when sendEvent returns.
  QApplication::sendEvent(&dialog, &escape);
  EXPECT_FALSE(dialog.isVisible());
  EXPECT_TRUE(dialog.UserAborted);
  ASSERT_TRUE(RunQtUntil([&] { return !slot.Running(); }, 3000));
  // The worker ends on its own thread; its end shows as this status line and as menus unlocked by
  // onDone.
  EXPECT_EQ(StatusText(*window), QString::fromUtf8("Ожидание прервано"));
  EXPECT_TRUE(Action(*window, "miDevice")->isEnabled());
  // Once the wait has ended, the dialog no longer refers to the worker.
  EXPECT_EQ(dialog.WorkerRef, nullptr);
}

TEST_F(MainWindowTest, TheDeviceAnnouncingItselfClosesTheWaitDialog) {
  AttachDevice("announce");
  WorkerSlot slot;
  auto* worker = new BusyWorker(window->GetShell(), Worker::Variant::ForcedStop);
  slot.Attach(worker);
  worker->Start();
  TfWriteSetWait& dialog = window->WaitDialog();
  // A non-default wait of 60 s shows that the dialog restores 30 s when it closes.
  dialog.WaitSeconds = 60;
  dialog.ShowFor(&slot);
  testing::QtLoop loop;
  // SwitchOnUntil switches the simulated device on, bringing its banner, until the banner closes
  // the dialog without any abort.
  ASSERT_TRUE(testing::SwitchOnUntil(*device, loop, [&] { return !dialog.isVisible(); }, 300));
  EXPECT_FALSE(dialog.UserAborted);
  EXPECT_EQ(dialog.WaitSeconds, 30);
  // The banner ends only the wait; BusyWorker keeps polling, so it is stopped explicitly before
  // the slot goes.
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
  // The cases bracket where the countdown moves below the message: 25 two-byte letters stay beside
  // it, 26 go below; the reboot prompt is shorter still.
  const Case cases[] = {
      {QString::fromUtf8("Перезагрузите устройство!"), false},
      {QString(26, QChar(0x0416)), true},  // 26 Cyrillic letters: 52 bytes
      {QString(25, QChar(0x0416)), false},
  };
  for (const Case& c : cases) {
    // One second makes the countdown reach zero within the poll below.
    dialog.WaitSeconds = 1;
    dialog.WaitMessage = c.message;
    dialog.ShowFor(nullptr);
    EXPECT_EQ(dialog.Label1->text(), c.message);
    const bool below = dialog.Label2->geometry().top() >= dialog.Label1->geometry().bottom();
    EXPECT_EQ(below, c.below) << c.message.toStdString();
    ASSERT_TRUE(RunQtUntil([&] { return dialog.lblTime->text() == "00:00:00"; }, 3000));
    // Another 200 ms with events processed shows the countdown holds at zero and the dialog does
    // not close itself.
    QThread::msleep(200);
    QApplication::processEvents();
    EXPECT_EQ(dialog.lblTime->text(), "00:00:00");
    EXPECT_TRUE(dialog.isVisible());
    // Closing restores the default wait and message, so each case sets both again before showing.
    dialog.CloseWaitDialog();
    EXPECT_FALSE(dialog.isVisible());
    EXPECT_EQ(dialog.WaitSeconds, 30);
    EXPECT_EQ(dialog.WaitMessage, QString::fromUtf8("Перезагрузите устройство!"));
  }
}

TEST_F(MainWindowTest, ClosingTheWindowDuringAnOperationEndsItFirst) {
  AttachDevice("closing");
  sim::Faults faults;
  // The device stays silent only to AT$SLOW?, so the worker keeps waiting on that command and
  // never finishes on its own.
  faults.silentOn = {"AT$SLOW?"};
  device->SetFaults(faults);
  window->show();
  auto* worker = new BusyWorker(window->GetShell(), Worker::Variant::Plain);
  worker->Start();
  testing::QtLoop loop;
  // The device is switched on until it has received AT$SLOW?, so the close below comes
  // mid-exchange.
  ASSERT_TRUE(testing::SwitchOnUntil(
      *device, loop,
      [&] {
        const auto commands = device->Commands();
        return std::find(commands.begin(), commands.end(), "AT$SLOW?") != commands.end();
      },
      100));
  QElapsedTimer timer;
  timer.start();
  // close must return at once; the window hides only later, when the worker has ended.
  window->close();  // refused while the worker runs; repeated when it has ended
  EXPECT_LT(timer.elapsed(), 1000) << "the window never waits for a worker";
  ASSERT_TRUE(RunQtUntil([&] { return !window->isVisible(); }, 10000));
  EXPECT_FALSE(window->GetShell().HasWorkers());
  // Destroying the window and then processing events flushes anything the finished worker queued
  // for it.
  window.reset();  // nothing of the ended worker may touch the window afterwards
  QApplication::processEvents();
}

TEST_F(MainWindowTest, TheLastFamiliesPanelsAreBuiltUnderTheirNames) {
  EXPECT_NE(window->PanelT75()->findChild<QWidget*>("pT75"), nullptr);
  EXPECT_NE(window->PanelT75()->findChild<QPushButton*>("bReadSetT75"), nullptr);
  EXPECT_NE(window->PanelAssv030()->findChild<QWidget*>("pAssv30"), nullptr);
  EXPECT_NE(window->PanelAssv030()->findChild<QPushButton*>("bReadSetAssv30"), nullptr);
}

TEST_F(MainWindowTest, TheReasonOfAFailedOpenFollowsTheStatusLineUntilTheNext) {
  window->show();
  // No device exists at this path, so opening the port fails.
  window->ChoosePort(QStringLiteral("/dev/tolva-no-such-port"));
  auto* status = window->findChild<QLabel*>("StatusPanel0");
  window->PanelG14()->findChild<QPushButton*>("bReadSetG14")->click();
  // Both the shell and the G14 panel must have let go of the worker before the status line is
  // final.
  ASSERT_TRUE(RunQtUntil([&] { return !window->GetShell().HasWorkers() && !window->PanelG14()->HasWorker(); }, 10000));
  const QString line = QString::fromUtf8("Соединение с COM портом не удалось");
  // The status reads the fixed line, " — ", then the reason; the reason alone is the tooltip, and
  // it carries an error code.
  EXPECT_TRUE(status->text().startsWith(line + QString::fromUtf8(" — "))) << status->text().toStdString();
  EXPECT_TRUE(status->toolTip().contains(QString::fromUtf8("(код "))) << status->toolTip().toStdString();
  EXPECT_TRUE(status->text().endsWith(status->toolTip()));

  // The next status line replaces both the text and the tooltip, so no stale reason is left
  // behind.
  window->ShowStatusLine("Чтение конфигурации...");
  EXPECT_EQ(status->text(), QString::fromUtf8("Чтение конфигурации..."));
  EXPECT_TRUE(status->toolTip().isEmpty());
}

// --- Closing, and choosing a port, while an operation runs ----------------

// A console that repeats its banner until it hears something, then answers
// the generic AT$NAME? commands.
class ConsoleStandInBehaviour : public sim::SimDevice {
 public:
  using sim::SimDevice::SimDevice;

 protected:
  void OnTick() override {
    // Every tick repeats the banner until the first byte arrives, so a read started late still
    // sees it.
    if (!heard_) Send("\r\nTOLVA-D246 READY\r\n");
  }
  void OnBytes(const uint8_t* data, int length) override {
    // Any received byte stops the banner for good, as the flag is never cleared; the base class
    // still handles the command.
    heard_ = true;
    sim::SimDevice::OnBytes(data, length);
  }

 private:
  std::atomic<bool> heard_{false};
};
using ConsoleStandIn = sim::Simulated<ConsoleStandInBehaviour>;

// Runs the event loop (workers' synchronised calls need it) until device has received command.
bool Heard(const sim::SimDevice& device, const std::string& command, int timeoutMs) {
  // Polls the device's command list through the Qt loop, so queued calls from workers keep running
  // while the test waits.
  return RunQtUntil(
      [&] {
        const auto commands = device.Commands();
        return std::find(commands.begin(), commands.end(), command) != commands.end();
      },
      timeoutMs);
}

// A device that streams without end at 2400 bit/s whatever it is sent.
class EndlessStream {
 public:
  explicit EndlessStream(std::shared_ptr<VirtualCable> cable) : cable_(std::move(cable)) {
    // The thread starts as the object is built and runs until the destructor joins it.
    thread_ = std::thread([this] { Run(); });
  }
  ~EndlessStream() {
    // Setting stop_ ends the loop within about one 4 ms read, so join does not hang.
    stop_ = true;
    thread_.join();
  }
  void SetStreaming(bool streaming) { streaming_ = streaming; }

 private:
  void Run() {
    // Whatever the link sends is read and discarded; the stream never answers.
    uint8_t heard[256];
    const uint8_t byte = '~';
    while (!stop_) {
      // Ten bits a byte at 2400 bit/s: one byte about every 4 ms.
      cable_->DeviceRead(heard, sizeof heard, 4);
      // While streaming, one '~' is written per pass, paced by the read time-out.
      if (streaming_) cable_->DeviceWrite(&byte, 1);
    }
  }
  std::shared_ptr<VirtualCable> cable_;
  std::atomic<bool> stop_{false};
  std::atomic<bool> streaming_{true};
  std::thread thread_;
};

// Whether the link wakes an exchange blocked in a stream at once (the serial
// layer's interrupt); without it the stream case below cannot end in time.
bool LinkWakesABlockedExchange(const std::string& port, EndlessStream& stream) {
  SerialLink link;
  link.SetPortName(port);
  // A port that cannot be opened counts as not waking, so the caller's assertion fails.
  if (!link.OpenPort()) return false;
  std::atomic<bool> returned{false};
  std::thread exchange([&] {
    std::string answer;
    // A 200 ms time-out that the stream keeps restarting would leave this exchange blocked unless
    // the interrupt wakes it.
    link.ExchangeCommand("AT", 1, answer, 200);
    returned = true;
  });
  link.InterruptExchanges();
  // Two seconds is the limit for counting the interrupt as having woken the exchange.
  const bool woke = RunQtUntil([&] { return returned.load(); }, 2000);
  stream.SetStreaming(false);  // lets a stuck exchange end by its time-out
  // With streaming paused, the exchange ends by its time-out even if the interrupt did not wake
  // it, so join cannot hang; streaming resumes for the real test.
  exchange.join();
  stream.SetStreaming(true);
  link.ClosePort();
  return woke;
}

// Each test runs every family in turn, calling TearDown between them, so TearDown must also work
// when called again.
class WindowClosingTest : public ::testing::Test {
 protected:
  struct Family {
    const char* name;
    const char* menuItem;
    // Starts the operation once the port is chosen; returns when it is under way.
    std::function<void(WindowClosingTest&)> start;
    // A line that would blame the device for the stop request.
    std::string failureLine;
  };

  // Pauses run at 5 % of their length, keeping each family's run short.
  void SetUp() override { SetPauseScalePercent(5); }
  void TearDown() override {
    // The window is reset before the simulators and the stream, and the port is removed last.
    window.reset();
    generic.reset();
    console.reset();
    g27.reset();
    stream.reset();
    VirtualPortRegistry::Remove(kPort);
    SetPauseScalePercent(100);
  }

  // The cable is created before the window, so the port exists when it is chosen.
  void Open(const char* menuItem) {
    cable = VirtualPortRegistry::Create(kPort);
    window = std::make_unique<TForm1>();
    window->show();
    window->ChooseModel(window->findChild<QAction*>(menuItem));
    window->ChoosePort(QString::fromUtf8(kPort));
  }
  QString Status() const { return window->findChild<QLabel*>("StatusPanel0")->text(); }
  void Click(const char* button) {
    auto* found = window->findChild<QPushButton*>(button);
    ASSERT_NE(found, nullptr) << button;
    ASSERT_TRUE(found->isEnabled()) << button;
    found->click();
  }
  bool Running() const { return window->GetShell().HasWorkers(); }

  // Four families: a G27 read that keeps its link, a G14 read, a switch read and a console read,
  // each with the status line that would wrongly blame the device.
  static std::vector<Family> Families() {
    return {
        {"G27 read keeping its link", "miG27",
         [](WindowClosingTest& t) {
           // The G27 simulator answers the read; setting the detected model lets the panel start
           // without waiting for a banner.
           t.g27 = std::make_unique<sim::SimG27>(sim::MakeVirtualLine(t.cable), sim::G27Model::G27, "5.3.4724.30000");
           t.g27->Start();
           t.window->GetShell().Link().SetDetectedModel(banner::kG27);
           t.window->PanelG27()->StartReadWithoutBannerWait();
           ASSERT_TRUE(RunQtUntil(
               [&] { return t.Status() == QString::fromUtf8("Чтение конфигурации завершено успешно"); }, 20000));
           // After the read completes, the command list is cleared, so a fresh AT shows the kept
           // link still polling the device.
           t.g27->ClearCommands();
           ASSERT_TRUE(Heard(*t.g27, "AT", 5000));
         },
         ""},
        {"G14 read", "miG14",
         [](WindowClosingTest& t) {
           t.generic = std::make_unique<DeviceOnCable>(sim::MakeVirtualLine(t.cable));
           // A silent device leaves the G14 read looping over its probes; AT+IPR? shows the
           // operation is under way.
           sim::Faults silent;
           silent.silent = true;
           t.generic->SetFaults(silent);
           t.generic->Start();
           t.Click("bReadSetG14");
           ASSERT_TRUE(Heard(*t.generic, "AT+IPR?", 5000));
         },
         "Не удалось определить настройки"},
        {"switch read", "miS54",
         [](WindowClosingTest& t) {
           t.generic = std::make_unique<DeviceOnCable>(sim::MakeVirtualLine(t.cable));
           sim::Faults silent;
           silent.silent = true;
           t.generic->SetFaults(silent);
           t.generic->Start();
           t.Click("bReadSetS54");
           // For the switch only a running worker is checked, as no particular command is awaited.
           ASSERT_TRUE(t.Running());
         },
         "нет ответа от коммутатора (считывание настроек портов)"},
        {"console read", "miPultD246",
         [](WindowClosingTest& t) {
           t.console = std::make_unique<ConsoleStandIn>(sim::MakeVirtualLine(t.cable));
           sim::Faults faults;
           // The console answers everything but AT$VERSION?, so the read blocks there once it has
           // heard the banner.
           faults.silentOn = {"AT$VERSION?"};
           t.console->SetFaults(faults);
           t.console->SetValue("MDMID", "866104020000001");
           t.console->Start();
           t.Click("btnReadConfig");
           ASSERT_TRUE(Heard(*t.console, "AT$VERSION?", 10000));
         },
         "При чтении настроек произошла ошибка, команда: AT$VERSION?"},
    };
  }

  // One port name serves every family; TearDown removes it so the next Open can create it again.
  static constexpr const char* kPort = "virtual:window-closing";
  // Virtual time for the tests that take it; first, so that it outlives every thread below.
  std::optional<testing::QtManualClock> manualClock;
  std::shared_ptr<VirtualCable> cable;
  std::unique_ptr<TForm1> window;
  std::unique_ptr<DeviceOnCable> generic;
  std::unique_ptr<ConsoleStandIn> console;
  std::unique_ptr<sim::SimG27> g27;
  std::unique_ptr<EndlessStream> stream;
};

TEST_F(WindowClosingTest, CloseDuringAnOperationOfEachFamily) {
  // Virtual time is set up before any window or thread, matching the member order noted above.
  manualClock.emplace();
  for (const Family& family : Families()) {
    SCOPED_TRACE(family.name);
    Open(family.menuItem);
    family.start(*this);
    // An ASSERT inside start returns only from the lambda, so the fatal failure is checked here
    // before going on.
    if (HasFatalFailure()) return;
    ASSERT_TRUE(Running());
    QElapsedTimer timer;
    timer.start();
    window->close();
    EXPECT_LT(timer.elapsed(), 1000) << "control returns to the event loop at once";
    ASSERT_TRUE(RunQtUntil([&] { return !window->isVisible(); }, 15000)) << Status().toStdString();
    EXPECT_FALSE(Running());
    // Each family ends with the fixture torn down, so the next Open starts afresh.
    TearDown();
  }
}

TEST_F(WindowClosingTest, PortChoiceDuringAnOperationOfEachFamily) {
  manualClock.emplace();
  const QString other = QStringLiteral("virtual:window-closing-other");
  for (const Family& family : Families()) {
    SCOPED_TRACE(family.name);
    Open(family.menuItem);
    family.start(*this);
    if (HasFatalFailure()) return;
    QElapsedTimer timer;
    timer.start();
    window->ChoosePort(other);
    EXPECT_LT(timer.elapsed(), 1000) << "control returns to the event loop at once";
    // The caption names the new port at once; the link takes it only after the running operation
    // has stopped.
    EXPECT_EQ(window->findChild<QAction*>("miComPort")->text(), QString::fromUtf8("Сом-порт: ") + other);
    ASSERT_TRUE(RunQtUntil([&] { return window->GetShell().Link().PortName() == other.toStdString(); }, 15000));
    // Once the link has switched, the worker must be gone within 5 s.
    ASSERT_TRUE(RunQtUntil([&] { return !Running(); }, 5000));
    EXPECT_TRUE(window->isVisible());
    // Menus unlocked mean the operation ended by its normal path, not by closing the window.
    EXPECT_TRUE(window->findChild<QAction*>("miDevice")->isEnabled()) << "the operation ended normally";
    if (!family.failureLine.empty()) {
      // The stop must not be reported with the line that blames the device.
      EXPECT_NE(Status().toStdString(), family.failureLine);
    }
    TearDown();
  }
}

// The switch to the model that announced itself is queued when the close
// comes: the close wins and no new read starts.
class WindowClosingOnTheSwitch : public TForm1 {
 public:
  void QueueModelSwitch(int bannerCode) override {
    // The base class queues the switch first; closing right after means the close arrives while
    // the switch is still pending.
    TForm1::QueueModelSwitch(bannerCode);
    close();
  }
};

TEST_F(WindowClosingTest, CloseWhileTheAutomaticSwitchIsQueued) {
  cable = VirtualPortRegistry::Create(kPort);
  generic = std::make_unique<DeviceOnCable>(sim::MakeVirtualLine(cable));
  generic->Start();
  auto closing = std::make_unique<WindowClosingOnTheSwitch>();
  closing->show();
  closing->ChooseModel(closing->findChild<QAction*>("miG27"));
  closing->ChoosePort(QString::fromUtf8(kPort));
  // A detected Nano while the G27 item is chosen makes the read queue a switch of model.
  closing->GetShell().Link().SetDetectedModel(banner::kG27Nano);  // a Nano answers "ТОЛВА G27"
  closing->PanelG27()->StartReadWithoutBannerWait();
  ASSERT_TRUE(RunQtUntil([&] { return !closing->isVisible(); }, 10000));
  // The selected model is still G27, so the queued switch never ran.
  EXPECT_EQ(closing->SelectedModel(), Model::G27) << "the switch did not run";
  ASSERT_TRUE(RunQtUntil([&] { return !closing->GetShell().HasWorkers(); }, 5000));
  EXPECT_FALSE(closing->PanelG27()->HasWorker());
  // The device heard no command at all, so no read began after the close.
  EXPECT_TRUE(generic->Commands().empty()) << "no read started after the close";
}

TEST_F(WindowClosingTest, CloseDuringAnEndlessStreamAt2400) {
  cable = VirtualPortRegistry::Create(kPort);
  stream = std::make_unique<EndlessStream>(cable);
  // Without the link's interrupt, an exchange blocked in the endless stream could not end in time,
  // so this case is checked first.
  ASSERT_TRUE(LinkWakesABlockedExchange(kPort, *stream)) << "the serial layer must wake a blocked exchange";
  window = std::make_unique<TForm1>();
  window->show();
  window->ChooseModel(window->findChild<QAction*>("miG14"));
  window->ChoosePort(QString::fromUtf8(kPort));
  Click("bReadSetG14");
  // This status shows the G14 read is probing the port's speed while the stream floods it.
  ASSERT_TRUE(RunQtUntil([&] { return Status().startsWith(QString::fromUtf8("Определение настроек порта... скорость")); },
                         5000));
  QElapsedTimer timer;
  timer.start();
  window->close();
  EXPECT_LT(timer.elapsed(), 1000);
  // The window may hide only after the interrupted exchange has let the worker end.
  ASSERT_TRUE(RunQtUntil([&] { return !window->isVisible(); }, 10000)) << "the interrupt ends the stream's exchange";
  EXPECT_FALSE(Running());
}

}  // namespace
}  // namespace tolva
