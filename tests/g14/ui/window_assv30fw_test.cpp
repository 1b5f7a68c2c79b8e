// The ASSV030 in firmware mode through the G14 panel inside the real main
// window: the long reboot wait, the read, the write with its reminder, the
// signal test, and the refusal of a device that is not the adapter.

#include <QAction>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>

#include "app/main_window.h"
#include "devices/g14/read_conf_assv30fw_thread.h"
#include "sim/assv030/assv030_firmware_device.h"
#include "tests/core/journal_file.h"
#include "tests/g14/ui/g14_panel_fixture.h"

namespace tolva::g14test {
namespace {

struct Message {
  QString caption;
  QString text;
};

// Calls noted each time widget is shown.
class OnShow : public QObject {
 public:
  OnShow(QWidget& widget, std::function<void()> noted) : widget_(widget), noted_(std::move(noted)) {
    widget_.installEventFilter(this);
  }
  ~OnShow() override { widget_.removeEventFilter(this); }

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (event->type() == QEvent::Show) noted_();
    return QObject::eventFilter(watched, event);
  }

 private:
  QWidget& widget_;
  std::function<void()> noted_;
};

class Assv30FwWindowTest : public ::testing::Test {
 protected:
  void SetUp() override {
    SetPauseScalePercent(1);
    portName_ = std::string("virtual:assv30fw-window-") +
                ::testing::UnitTest::GetInstance()->current_test_info()->name();
    cable_ = VirtualPortRegistry::Create(portName_);
    window_ = std::make_unique<TForm1>();
    window_->askPortName = [this] { return QString::fromStdString(portName_); };
    window_->show();
    ASSERT_NE(Panel(), nullptr);
    Panel()->ShowMessageBox = [this](QMessageBox::Icon, const QString& caption, const QString& text) {
      messages_.push_back({caption, text});
    };
  }
  void TearDown() override {
    window_.reset();
    device_.reset();
    VirtualPortRegistry::Remove(portName_);
    SetPauseScalePercent(100);
  }

  sim::SimAssv030Firmware& Device(const std::string& serial = sim::kSimAssv030FwSerial) {
    device_ = std::make_unique<sim::SimAssv030Firmware>(sim::MakeVirtualLine(cable_), serial);
    device_->Start();
    return *device_;
  }
  TFrameG14* Panel() const { return dynamic_cast<TFrameG14*>(window_->PanelG14()); }
  void ChooseFirmwareMode() {
    window_->ChooseTypedPort();
    window_->ChooseModel(Find<QAction>("miAssv030Firmware"));
    ASSERT_EQ(window_->SelectedModel(), Model::Assv030Firmware);
  }
  template <typename T>
  T* Find(const char* name) const {
    T* widget = window_->findChild<T*>(QString::fromUtf8(name));
    EXPECT_NE(widget, nullptr) << name;
    return widget;
  }
  std::string Status() const { return Find<QLabel>("StatusPanel0")->text().toStdString(); }
  std::string Text(const char* name) const { return Find<QWidget>(name)->property("text").toString().toStdString(); }
  std::string Shown(const char* list) const { return Find<QComboBox>(list)->currentText().toStdString(); }
  bool Idle() const { return !window_->PanelG14()->HasWorker() && !window_->GetShell().HasWorkers(); }
  void Click(const char* button) {
    Find<QPushButton>(button)->click();
    ASSERT_TRUE(RunQtUntil([this] { return Idle(); }, 20000)) << button << " did not end";
  }
  // The read returns only when the reboot-wait dialog has closed: it is
  // clicked from the loop, and the dialog runs its own loop until the read
  // ends. What the dialog shows is noted as it opens; the adapter is switched
  // on through the clock, again every few seconds until it is heard, as a
  // technician does when a banner came before the program listened.
  void ReadWithRestart() {
    TFrameG14* panel = Panel();
    TfWriteSetWait& dialog = window_->WaitDialog();
    OnShow shown(dialog, [&] {
      dialogMessage_ = dialog.WaitMessage;
      dialogSeconds_ = std::max(dialogSeconds_, dialog.WaitSeconds);
    });
    tolva::testing::SwitchOnWhileUnheard switchOn(*device_, [this] { return !device_->Commands().empty(); }, 300);
    bool returned = false;  // the click returns when the dialog has closed
    QTimer::singleShot(0, panel, [panel, &returned] {
      panel->bReadSetG14Click();
      returned = true;
    });
    ASSERT_TRUE(RunQtUntil([&] { return returned && Idle(); }, 120000)) << "the read did not end";
    ASSERT_FALSE(device_->Commands().empty()) << "the adapter was never heard";
  }
  void Screenshot(const char* name) const {
    if (const char* dir = std::getenv("G14_WINDOW_SCREENSHOTS"))
      window_->grab().save(QString::fromUtf8(dir) + "/" + name + ".png");
  }

  tolva::testing::QtManualClock manualClock_;  // virtual time; first, so that it outlives the threads below
  std::string portName_;
  std::shared_ptr<VirtualCable> cable_;
  std::unique_ptr<TForm1> window_;
  std::unique_ptr<sim::SimAssv030Firmware> device_;
  std::vector<Message> messages_;
  QString dialogMessage_;
  int dialogSeconds_ = 0;
};

TEST_F(Assv30FwWindowTest, AdapterIsReadWrittenAndTested) {
  tolva::test::TempJournal journal;
  sim::SimAssv030Firmware& device = Device();
  device.SetSettingsLine(
      "apn=internet,login=,password=,server1=10.0.0.1:5000,baudrate=19200,charsize=8,parity=e,stop=1");
  device.SetSignal("MTS RUS", "16,7");
  ChooseFirmwareMode();

  // Nothing is read yet: writing and testing do nothing.
  Panel()->bWriteSetG14Click();
  Panel()->bSignalDiagStartG14Click();
  EXPECT_TRUE(Idle());
  EXPECT_TRUE(Find<QPushButton>("bReadSetG14")->isEnabled());

  ReadWithRestart();
  EXPECT_EQ(Status(), "Чтение конфигурации завершено успешно");
  EXPECT_EQ(dialogSeconds_, kAssv30FwWaitSeconds);
  EXPECT_EQ(dialogMessage_.toStdString(), kAssv30FwWaitMessage);
  EXPECT_EQ(Text("eImeiG14"), "8104123456, ПО: 2.17");
  EXPECT_EQ((std::vector<std::string>{Shown("sSpeedG14"), Shown("sBitG14"), Shown("sParityG14"), Shown("sStopBitG14")}),
            (std::vector<std::string>{"19200", "8", "Even", "1"}));
  EXPECT_TRUE(Find<QPushButton>("bWriteSetG14")->isEnabled());
  Screenshot("assv30fw-read");

  Find<QComboBox>("sSpeedG14")->setCurrentIndex(7);   // 38400
  Find<QComboBox>("sBitG14")->setCurrentIndex(0);     // 7
  Find<QComboBox>("sParityG14")->setCurrentIndex(1);  // Odd
  Find<QComboBox>("sStopBitG14")->setCurrentIndex(1); // 2
  device.ClearCommands();
  Click("bWriteSetG14");
  EXPECT_EQ(Status(), "Запись настроек завершилась успешно");
  EXPECT_EQ(device.Commands(),
            (std::vector<std::string>{"AT$MDMID?", "AT$VZLWRITE=baudrate=38400,charsize=7,parity=O,stop=2"}));
  ASSERT_EQ(messages_.size(), 1u);
  EXPECT_EQ(messages_[0].caption.toStdString(), "Внимание");
  EXPECT_EQ(messages_[0].text.toStdString(), "Не забудьте установить переключатель П1:1 в положение ON");
  EXPECT_TRUE(Find<QAction>("miDevice")->isEnabled());
  // The journal has the firmware the read found and the line it showed.
  const auto records = journal.Lines();
  ASSERT_EQ(records.size(), 1u);
  EXPECT_TRUE(tolva::test::Holds(records[0], "\"serial\":\"8104123456\",\"firmware\":\"2.17\"")) << records[0];
  EXPECT_TRUE(tolva::test::Holds(records[0], tolva::test::ChangeText("PORT", "19200,8,E,1", "38400,7,O,2")))
      << records[0];

  Find<QPushButton>("bSignalDiagStartG14")->click();
  QLabel* level = Find<QLabel>("lSignalLevelG14");
  ASSERT_TRUE(RunQtUntil([&] { return level->text().contains('%'); }, 10000));
  Screenshot("assv30fw-signal");
  Click("bSignalDiagStopG14");
  EXPECT_EQ(Text("lOperatorG14"), "Оператор мобильной связи: MTS RUS");
  EXPECT_EQ(Find<QProgressBar>("pbSignalLevelG14")->value(), 16);
  EXPECT_EQ(Find<QProgressBar>("pbSignalErrorsG14")->value(), 7);
  EXPECT_TRUE(Find<QLabel>("iRegistrationG14")->pixmap().isNull()) << "the adapter's answers tell no registration";
  EXPECT_TRUE(Find<QPushButton>("bReadSetG14")->isEnabled());
  EXPECT_TRUE(Find<QAction>("miDevice")->isEnabled()) << "the menus are unlocked after the test";
}

TEST_F(Assv30FwWindowTest, DeviceThatIsNotTheAdapterIsRefused) {
  Device(sim::kSimAssv030FwForeignSerial);
  ChooseFirmwareMode();
  ReadWithRestart();

  EXPECT_EQ(Status(), "Ошибка чтения настроек: подключенное устройство не соответствует выбранному");
  ASSERT_EQ(messages_.size(), 1u);
  EXPECT_EQ(messages_[0].caption.toStdString(), "Внимание");
  EXPECT_EQ(messages_[0].text.toStdString(), "Попробуйте перезагрузить устройство.");
  EXPECT_EQ(Panel()->State().ModemState, g14state::kNothingRead);
  EXPECT_FALSE(Find<QPushButton>("bWriteSetG14")->isEnabled());
  EXPECT_TRUE(Text("eImeiG14").empty());
  // The reset panel still refuses to write or test.
  device_->ClearCommands();
  Panel()->bWriteSetG14Click();
  EXPECT_TRUE(Idle());
  EXPECT_TRUE(device_->Commands().empty());
  EXPECT_TRUE(Find<QPushButton>("bReadSetG14")->isEnabled());
}

TEST_F(Assv30FwWindowTest, ClosingTheWaitDialogEndsTheRead) {
  Device();
  ChooseFirmwareMode();
  TFrameG14* panel = Panel();
  TfWriteSetWait& dialog = window_->WaitDialog();
  // Escape once the read polls for the banner (the timer runs inside the dialog's loop).
  bool pressed = false;
  QTimer watch;
  QObject::connect(&watch, &QTimer::timeout, [&] {
    if (pressed || !dialog.isVisible() || Status() != "Установка связи с устройством...") return;
    pressed = true;
    QKeyEvent escape(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
    QApplication::sendEvent(&dialog, &escape);
  });
  watch.start(10);
  QTimer::singleShot(0, panel, [panel] { panel->bReadSetG14Click(); });
  ASSERT_TRUE(RunQtUntil([&] { return pressed && Idle(); }, 20000));
  EXPECT_EQ(Status(), "Ожидание прервано");
  EXPECT_TRUE(device_->Commands().empty());
  EXPECT_TRUE(Find<QPushButton>("bReadSetG14")->isEnabled());
}

}  // namespace
}  // namespace tolva::g14test
