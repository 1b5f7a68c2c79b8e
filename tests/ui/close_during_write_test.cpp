// Closing the window while a write of any family runs asks first, with "Нет"
// as the default; "Нет" lets the write finish and the window stays. A close
// answered "Да" during the ASSV030's settle after its save waits for the settle.

#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QSpinBox>
#include <QTableWidget>
#include <QTimer>
#include <algorithm>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "app/main_window.h"
#include "core/link/model_codes.h"
#include "core/ops/time_seam.h"
#include "core/serial/virtual_port.h"
#include "devices/assv030/ui/frame_assv030.h"
#include "devices/d246/ui/frame_d246.h"
#include "devices/g14/ui/frame_g14.h"
#include "devices/g27/ui/frame_g27.h"
#include "devices/g27x/ui/frame_g27x.h"
#include "devices/t75/ui/frame_t75.h"
#include "gui/standard_texts.h"
#include "sim/assv030/assv030_core_device.h"
#include "sim/assv030/assv030_firmware_device.h"
#include "sim/d246/console_device.h"
#include "sim/g14/g14_modem.h"
#include "sim/g27/g27_device.h"
#include "sim/g27x/g27x_device.h"
#include "sim/switch/switch_device.h"
#include "sim/t75/t75_device.h"
#include "tests/core/journal_file.h"
#include "tests/support/qt_manual_clock.h"
#include "tests/support/stand_in_window.h"

namespace tolva {
namespace {

using testing::RunQtUntil;

// Final status lines shared by several families and by the read helper.
constexpr const char* kWritten = "Запись настроек завершилась успешно";
constexpr const char* kRead = "Чтение конфигурации завершено успешно";

// The window with every status line it showed, closing itself (as the user
// would) once a line starts with closeOn.
class WindowClosedMidWrite : public TForm1 {
 public:
  // Records every status line and, once one starts with closeOn, requests the close.
  void ShowStatusLine(const std::string& text) override {
    TForm1::ShowStatusLine(text);
    lines.push_back(text);
    // rfind(closeOn, 0) == 0 is a prefix test: "Запись настроек..." also matches "Запись
    // настроек... осталось 9 с".
    if (!closeOn.empty() && text.rfind(closeOn, 0) == 0) {
      // Cleared so that only the first matching line requests a close.
      closeOn.clear();
      // Posted to the event loop, so the close runs after ShowStatusLine has returned.
      QTimer::singleShot(0, this, [this] { close(); });
    }
  }
  // Exact match against any line shown so far.
  bool Showed(const std::string& line) const { return std::find(lines.begin(), lines.end(), line) != lines.end(); }

  std::vector<std::string> lines;
  std::string closeOn;
};

// The question as the user meets it: the real message box, answered by a click.
struct Question {
  QString text;
  // Stays false when the box has no default button.
  bool noIsDefault = false;
  QString defaultCaption;
};

class CloseDuringWrite : public ::testing::Test {
 protected:
  // One device family: how to get it ready to write, which button writes, when to close and which
  // line ends the write.
  struct Family {
    const char* name;
    const char* menuItem;
    // Starts the device and reads it, edits a value: the write button is ready.
    std::function<void(CloseDuringWrite&)> prepare;
    const char* writeButton;
    std::string closeOn;  // the status line during which the window is closed
    std::string done;     // the write's last line
  };

  // The Russian caption check runs only when this reports true.
  static void SetUpTestSuite() { russian = InstallRussianStandardTexts(*QCoreApplication::instance()); }
  void SetUp() override { SetPauseScalePercent(5); }
  // Close also runs at the end of each family pass, so a failing test still releases the window,
  // the device and the port.
  void TearDown() override { Close(); }

  // The cable exists before the window; the model is chosen before the port.
  void Open(const char* menuItem) {
    cable = VirtualPortRegistry::Create(kPort);
    window = std::make_unique<WindowClosedMidWrite>();
    window->show();
    window->ChooseModel(window->findChild<QAction*>(menuItem));
    window->ChoosePort(QString::fromUtf8(kPort));
  }
  void Close() {
    // The answering timer stops first, so it cannot click anything while the window is destroyed.
    answering.stop();
    window.reset();
    device.reset();
    VirtualPortRegistry::Remove(kPort);
  }
  template <class Device, class... Args>
  Device& Connect(Args&&... args) {
    // Each simulator gets its own line on the current cable; the typed reference lets the caller
    // configure it before Start.
    auto made = std::make_shared<Device>(sim::MakeVirtualLine(cable), std::forward<Args>(args)...);
    device = made;
    return *made;
  }
  template <class T>
  T* Find(const char* name) const {
    T* found = window->findChild<T*>(QString::fromUtf8(name));
    // A missing child is reported, and the null pointer is still returned to the caller.
    EXPECT_NE(found, nullptr) << name;
    return found;
  }
  // A worker counts as ended before its panel has its end notification: idle
  // is when the panels have it too.
  bool Idle() const {
    const auto panels = window->findChildren<DevicePanel*>();
    // The window is idle only when the shell has no workers, miDevice is enabled and no panel
    // still holds a worker.
    return !window->GetShell().HasWorkers() && Find<QAction>("miDevice")->isEnabled() &&
           std::none_of(panels.begin(), panels.end(), [](DevicePanel* panel) { return panel->HasWorker(); });
  }
  // A read ends with the window unlocked (the modem families' reads then keep their link).
  bool Read(const std::function<void()>& start) {
    start();
    // miDevice enabled is the sign that the window is unlocked again.
    return RunQtUntil([this] { return window->Showed(kRead) && Find<QAction>("miDevice")->isEnabled(); }, 60000);
  }
  // A read without the banner wait, as the automatic switch starts it.
  bool ReadAnnounced(int bannerCode) {
    window->GetShell().Link().SetDetectedModel(bannerCode);
    DevicePanel* panel = VisiblePanel();
    // Returns false when no panel is visible, without starting anything.
    return panel != nullptr && Read([panel] { panel->StartReadWithoutBannerWait(); });
  }
  // A read with the reboot-wait dialog: the device is switched on until it is heard.
  bool ReadAfterRestart(const char* button) {
    auto* press = Find<QPushButton>(button);
    // Switches the simulator on again every 300 ms until it has received a command.
    testing::SwitchOnWhileUnheard powerOn(*device, [this] { return !device->Commands().empty(); }, 300);
    // The click is posted rather than made here, because it returns only when the wait dialog
    // closes; posting lets RunQtUntil drive the loop meanwhile.
    return Read([press] { QTimer::singleShot(0, press, [press] { press->click(); }); });
  }
  DevicePanel* VisiblePanel() const {
    for (DevicePanel* panel : window->findChildren<DevicePanel*>()) {
      if (panel->isVisible()) return panel;
    }
    return nullptr;
  }
  // Answers the close question "Нет" (or "Да") once it shows.
  void AnswerQuestion(bool closeAnyway) {
    // Drops earlier connections, so a second call does not answer each box twice.
    QObject::disconnect(&answering, nullptr, nullptr, nullptr);
    QObject::connect(&answering, &QTimer::timeout, [this, closeAnyway] {
      // Other modal widgets, such as a wait dialog, are not message boxes and are left alone.
      auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
      if (box == nullptr) return;
      Question seen;
      seen.text = box->text();
      seen.noIsDefault = box->defaultButton() != nullptr && box->defaultButton() == box->button(QMessageBox::No);
      // Strips the shortcut marker from the button text before the caption is compared.
      if (box->defaultButton() != nullptr) seen.defaultCaption = box->defaultButton()->text().remove('&');
      asked.push_back(seen);
      // The timer keeps running after the click, so every question shown gets recorded.
      box->button(closeAnyway ? QMessageBox::Yes : QMessageBox::No)->click();
    });
    answering.start(5);
  }

  static std::vector<Family> Families();

  static constexpr const char* kPort = "virtual:close-during-write";
  static inline bool russian = false;
  testing::QtManualClock manualClock;  // virtual time; before every member that starts threads
  tolva::test::TempJournal journal;
  std::shared_ptr<VirtualCable> cable;
  std::shared_ptr<sim::SimDevice> device;
  std::unique_ptr<WindowClosedMidWrite> window;
  QTimer answering;
  std::vector<Question> asked;
};

// Each prepare connects a simulator, reads it to the end and makes one edit, leaving the family's
// write button enabled.
std::vector<CloseDuringWrite::Family> CloseDuringWrite::Families() {
  return {
      {"G27", "miG27",
       [](CloseDuringWrite& t) {
         t.Connect<sim::SimG27>(sim::G27Model::G27, "5.3.4724.30000").Start();
         // The read starts as the automatic switch would, without the banner wait.
         ASSERT_TRUE(t.ReadAnnounced(banner::kG27));
         t.Find<QLineEdit>("eApnG27")->setText("internet.test");
       },
       "bWriteSetG27", "Запись настроек...", kWritten},
      {"G27X", "miG27X",
       [](CloseDuringWrite& t) {
         t.Connect<sim::SimG27X>(2, sim::G27XFirmware::kNewer).Start();
         ASSERT_TRUE(t.ReadAnnounced(banner::kG27X));
         // The APN edit is reached through sim1.edits by g27x::kSimApn.
         static_cast<TFrameG27X*>(t.window->PanelG27X())->sim1.edits[g27x::kSimApn]->setText("internet.test");
       },
       "bWriteSet", "Запись настроек...", kWritten},
      {"T75", "miT75",
       [](CloseDuringWrite& t) {
         t.Connect<sim::SimT75>(sim::T75Model::T75).Start();
         ASSERT_TRUE(t.ReadAnnounced(banner::kT75));
         static_cast<TFrameT75*>(t.window->PanelT75())->ePowerT75->setValue(-5);
       },
       "bWriteSetT75", "Запись настроек...", kWritten},
      {"ASSV030 core mode, in the settle after the save", "miAssv30",
       [](CloseDuringWrite& t) {
         t.Connect<sim::SimAssv030Core>().Start();
         // This family reads through the reboot-wait dialog instead of an announced read.
         ASSERT_TRUE(t.ReadAfterRestart("bReadSetAssv30"));
         static_cast<TFrameAssv030*>(t.window->PanelAssv030())->eApnAssv30->setText("internet.test");
       },
       "bWriteSetAssv30", "Запись настроек... осталось", kWritten},
      {"ASSV030 firmware mode", "miAssv030Firmware",
       [](CloseDuringWrite& t) {
         auto& adapter = t.Connect<sim::SimAssv030Firmware>(std::string(sim::kSimAssv030FwSerial));
         adapter.SetSettingsLine(
             "apn=internet,login=,password=,server1=10.0.0.1:5000,baudrate=19200,charsize=8,parity=e,stop=1");
         adapter.Start();
         // A no-op, so a message box shown during the read cannot wait for a click while the
         // answering timer is not yet running.
         static_cast<TFrameG14*>(t.window->PanelG14())->ShowMessageBox = [](QMessageBox::Icon, const QString&,
                                                                             const QString&) {};
         ASSERT_TRUE(t.ReadAfterRestart("bReadSetG14"));
         t.Find<QComboBox>("sSpeedG14")->setCurrentIndex(7);
       },
       "bWriteSetG14", "Запись настроек...", kWritten},
      {"G14", "miG14",
       [](CloseDuringWrite& t) {
         auto& modem = t.Connect<sim::SimG14Modem>(sim::ModemKind::G14);
         // The modem's own line format is 4800 8N1.
         modem.SetLineFormat(LineFormat{4800, 8, 'N', 1});
         modem.Start();
         ASSERT_TRUE(t.Read([&t] { t.Find<QPushButton>("bReadSetG14")->click(); }));
         t.Find<QComboBox>("sSpeedG14")->setCurrentIndex(5);
       },
       "bWriteSetG14", "Запись настроек...", kWritten},
      {"switch", "miS54",
       [](CloseDuringWrite& t) {
         t.Connect<sim::SimSwitch>().Start();
         t.Find<QPushButton>("bReadSetS54")->click();
         // The switch's read ends with its own status line, so Idle is checked as well.
         ASSERT_TRUE(RunQtUntil([&t] { return t.window->Showed("Считывание настроек портов завершено.") && t.Idle(); },
                                20000));
         auto* speed = t.Find<QComboBox>("sSpeed2S54");
         speed->setCurrentIndex(speed->findText("38400"));
         // setCurrentIndex does not emit activated in Qt, so the signal a user's pick would give
         // is emitted by hand.
         emit speed->activated(speed->currentIndex());
       },
       "bWriteSetS54", "Запись настроек...", "Настройка завершена."},
      {"console", "miPultD246",
       [](CloseDuringWrite& t) {
         auto& console = t.Connect<sim::ConsoleDevice>();
         console.SetAbonent("1", {"Kotelnaya", "m23x", "12345", "9600,8,N,1,10,1000", "p=123456h;n=5;a=t;t=30"});
         console.Start();
         auto* panel = static_cast<TFrameD246*>(t.window->PanelD246());
         // Confirmations are answered yes without a dialog.
         panel->AskConfirmation = [](const QString&) { return true; };
         ASSERT_TRUE(t.Read([&t] { t.Find<QPushButton>("btnReadConfig")->click(); }));
         // For the console the write is deleting the selected abonent, so row 0 is selected first.
         t.Find<QTableWidget>("tblAbonents")->setCurrentCell(0, 0);
       },
       "btnDelAbonent", "Удаление абонента...", "Удаление абонента завершено успешно"},
  };
}

// Families run one after another in one test, each with its own window, port and simulator.
TEST_F(CloseDuringWrite, EveryFamilyAsksAndNoLetsTheWriteFinish) {
  for (const Family& family : Families()) {
    SCOPED_TRACE(family.name);
    asked.clear();
    Open(family.menuItem);
    family.prepare(*this);
    // An ASSERT inside prepare returns only from the lambda, so a fatal failure there is checked
    // here.
    if (HasFatalFailure()) return;
    auto* write = Find<QPushButton>(family.writeButton);
    ASSERT_TRUE(write->isEnabled());
    // The answer is armed and closeOn set before the click, so the close comes during the write.
    AnswerQuestion(false);
    window->closeOn = family.closeOn;
    write->click();
    // Exactly one question, the family's last line and an idle window together mean the write
    // finished after "Нет".
    ASSERT_TRUE(RunQtUntil([&] { return asked.size() == 1 && window->Showed(family.done) && Idle(); }, 60000))
        << asked.size() << " " << (window->lines.empty() ? "" : window->lines.back());
    ASSERT_EQ(asked.size(), 1u);
    // Only the start is compared here; the full text is checked in the settle test.
    EXPECT_TRUE(asked[0].text.startsWith(QString::fromUtf8("Идёт запись настроек."))) << asked[0].text.toStdString();
    EXPECT_TRUE(asked[0].noIsDefault);
    // Without the Russian standard texts the default button keeps Qt's own caption.
    if (russian) {
      EXPECT_EQ(asked[0].defaultCaption, QString::fromUtf8("Нет"));
    }
    EXPECT_TRUE(window->isVisible()) << "\"Нет\" keeps the program open";
    EXPECT_TRUE(window->centralWidget()->isEnabled());
    // Nothing is asked once the write has ended: the window closes at once.
    window->close();
    EXPECT_FALSE(window->isVisible());
    EXPECT_EQ(asked.size(), 1u);
    // Releases this family's window and port before the next family opens its own.
    Close();
  }
}

// "Да" during the adapter's settle: the settle is counted down to its end, then the window closes.
TEST_F(CloseDuringWrite, YesDuringTheAdaptersSettleWaitsForIt) {
  Open("miAssv30");
  Connect<sim::SimAssv030Core>().Start();
  ASSERT_TRUE(ReadAfterRestart("bReadSetAssv30"));
  static_cast<TFrameAssv030*>(window->PanelAssv030())->eApnAssv30->setText("internet.test");
  AnswerQuestion(true);
  // The close is requested when the countdown shows 9 s left.
  window->closeOn = "Запись настроек... осталось 9 с";
  Find<QPushButton>("bWriteSetAssv30")->click();
  // "Да" lets the window close, so waiting for it to hide is waiting for the whole write.
  ASSERT_TRUE(RunQtUntil([&] { return !window->isVisible(); }, 30000));
  ASSERT_EQ(asked.size(), 1u);
  EXPECT_EQ(asked[0].text.toStdString(), "Идёт запись настроек. Закрыть программу после окончания записи?");
  std::vector<std::string> settle;
  for (const std::string& line : window->lines) {
    if (line.rfind("Запись настроек... осталось", 0) == 0) settle.push_back(line);
  }
  std::vector<std::string> countdown;
  for (int left = 10; left > 0; --left) countdown.push_back("Запись настроек... осталось " + std::to_string(left) + " с");
  // The countdown runs in full, 10 s down to 1 s, although "Да" came at 9 s.
  EXPECT_EQ(settle, countdown);
  // The last line shown starts with the write's success status.
  EXPECT_EQ(window->lines.back().rfind(kWritten, 0), 0u) << "the window closed after the write had ended";
  // Connect stored the simulator as a SimDevice, so it is cast back to read Saved.
  EXPECT_TRUE(static_cast<sim::SimAssv030Core&>(*device).Saved());
}

}  // namespace
}  // namespace tolva
