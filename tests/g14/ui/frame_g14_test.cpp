/*
 * Exercises the G14 panel's widgets: their captions and list contents, which controls are enabled
 * in each modem state, and what the panel shows after read, write and signal-test workers run
 * against a simulated modem. Controls are found by object name. On reports whether a control is
 * enabled, Shown gives the displayed speed, data bits, stop bits and parity, and Choose selects a
 * list item. While a read or signal test runs, the tests expect the window to be locked and the
 * main frame disabled.
 */
#include <QKeyEvent>
#include <QLocale>

#include "devices/g14/signal_text.h"
#include "tests/g14/ui/g14_panel_fixture.h"

namespace tolva::g14test {
namespace {

using Texts = std::vector<std::string>;
// Caption of the last meter-list item, which opens manual entry of the port format.
const char* const kManual = "Расширенные настройки";

TEST_F(G14PanelTest, ControlsCarryTheirNamesAndCaptions) {
  struct Case {
    const char* name;
    const char* caption;
  };
  const Case labels[] = {
      {"Label2", "Настройка модема"}, {"Label1", "Проверка сигнала"},
      {"lSpeedG14", "Скорость передачи"}, {"lBitG14", "Биты данных"},
      {"lStopBitG14", "Стоп биты"}, {"lParityG14", "Чётность"},
      {"lImeiG14", "Считаный IMEI:"}, {"lOperatorG14", "Оператор мобильной связи:"},
      {"lSignalLevelG14", "Уровень сигнала:"}, {"lSignalErrorsG14", "Ошибки:"},
      {"lIpAddressG14", "IP-адрес:"},
  };
  for (const Case& c : labels) EXPECT_EQ(Label(c.name)->text().toStdString(), c.caption) << c.name;
  const Case buttons[] = {
      {"bReadSetG14", "Определить"}, {"bWriteSetG14", "Записать"}, {"bClearIpG14", "Очистить"},
      {"bSignalDiagStartG14", "Проверка сигнала"}, {"bSignalDiagStopG14", "Остановить проверку"},
  };
  for (const Case& c : buttons) EXPECT_EQ(Button(c.name)->text().toStdString(), c.caption) << c.name;

  QComboBox* meters = List("sDeviceG14");
  // Item 0 is the prompt and item 56 is the manual entry.
  ASSERT_EQ(meters->count(), 57) << "prompt and 56 presets";
  EXPECT_EQ(meters->itemText(0).toStdString(), "Нажать для выбора прибора учета:");
  EXPECT_EQ(meters->itemText(56).toStdString(), kManual);
  EXPECT_TRUE(meters->font().italic());
  EXPECT_TRUE(Label("Label1")->font().italic());
  EXPECT_EQ(List("sSpeedG14")->count(), 10);
  EXPECT_EQ(List("sSpeedG14")->itemText(9).toStdString(), "115200");
  EXPECT_EQ(List("sParityG14")->itemText(1).toStdString(), "Odd");
  EXPECT_EQ(Find<QProgressBar>("pbSignalLevelG14")->maximum(), 32);
  EXPECT_EQ(Find<QProgressBar>("pbSignalErrorsG14")->maximum(), 7);
  EXPECT_TRUE(Find<QLineEdit>("eImeiG14")->isReadOnly());
  for (const char* name : {"pG14", "pSetPortG14", "pOtherSetPortG14", "pSingalG14"}) Find<QFrame>(name);
  EXPECT_EQ(Label("iRegistrationG14")->size(), QSize(100, 50));
  // Both pictures have the label's 100x50 size, and their contents differ.
  for (bool registered : {false, true}) EXPECT_EQ(panel_->RegistrationPicture(registered).size(), QSize(100, 50));
  EXPECT_NE(panel_->RegistrationPicture(false).toImage(), panel_->RegistrationPicture(true).toImage());
}

TEST_F(G14PanelTest, OnlyReadingIsPossibleAfterAResetWithAPort) {
  EXPECT_FALSE(On("bReadSetG14"));
  // Choosing a port enables reading only; the other controls stay off until a read sets the modem
  // state.
  ChoosePort("virtual:g14-ui-none");
  EXPECT_TRUE(On("bReadSetG14"));
  for (const char* name : {"bWriteSetG14", "bSignalDiagStartG14", "bSignalDiagStopG14", "pSetPortG14", "pSingalG14"})
    EXPECT_FALSE(On(name)) << name;
  // State 3: the write and the signal test start nothing.
  panel_->bWriteSetG14Click();
  panel_->bSignalDiagStartG14Click();
  // Calling the handlers directly bypasses the disabled buttons. Even so, in this state neither
  // handler starts a worker or locks the window.
  EXPECT_FALSE(panel_->HasWorker());
  EXPECT_FALSE(window_.locked);
}

TEST_F(G14PanelTest, MeterChoiceSetsTheFormatAndWriting) {
  struct Case {
    const char* what;
    bool port;
    int item;
    Texts shown;
    bool manualBox;
    bool writable;
  };
  const Case cases[] = {
      {"manual entry", true, 56, {"9600", "8", "1", "None"}, true, true},
      {"a 7E1 meter", true, 43, {"9600", "7", "1", "Even"}, false, true},
      {"the prompt", true, 0, {"", "7", "1", "None"}, false, false},
      {"no port chosen", false, 56, {"9600", "8", "1", "None"}, true, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Each case starts from a reset panel so that the previous choice does not carry over.
    panel_->ResetPanel();
    ChoosePort(c.port ? "virtual:g14-ui-some" : "");
    Choose(List("sDeviceG14"), c.item);
    EXPECT_EQ(Shown(), c.shown);
    EXPECT_EQ(On("pOtherSetPortG14"), c.manualBox);
    EXPECT_EQ(On("bWriteSetG14"), c.writable);
    EXPECT_EQ(On("bSignalDiagStartG14"), c.writable);
  }
}

TEST_F(G14PanelTest, ReadOfAConfiguredModemOpensTheManualLists) {
  sim::SimG14Modem& modem = ConnectModem(sim::ModemKind::G14);
  modem.SetLineFormat(LineFormat{9600, 8, 'E', 1});
  Button("bReadSetG14")->click();
  EXPECT_TRUE(window_.locked);
  // While the read runs, the window is locked and the main frame is disabled.
  EXPECT_FALSE(Find<QFrame>("pG14")->isEnabled());
  WaitForEnd();

  EXPECT_EQ(window_.LastStatus(), "Чтение конфигурации завершено успешно");
  // A modem that needs programming is shown as manual entry with the format it was read at, here
  // 9600 8E1. Every write and signal control is then open.
  EXPECT_EQ(List("sDeviceG14")->currentText().toStdString(), kManual);
  EXPECT_EQ(Shown(), (Texts{"9600", "8", "1", "Even"}));
  EXPECT_EQ(Find<QLineEdit>("eImeiG14")->text().toStdString(), sim::kSimG14Serial);
  for (const char* name : {"bWriteSetG14", "bSignalDiagStartG14", "pSetPortG14", "pSingalG14", "pOtherSetPortG14"})
    EXPECT_TRUE(On(name)) << name;
  EXPECT_TRUE(Find<QFrame>("pG14")->isEnabled());
  EXPECT_FALSE(window_.locked);
  EXPECT_EQ(panel_->State().ModemState, g14state::kNeedsProgramming);
}

TEST_F(G14PanelTest, FactoryModemNeedsAMeterBeforeWriting) {
  ConnectModem(sim::ModemKind::Enfora);
  window_.GetShell().SetSelectedModel(Model::Enfora1318);
  Button("bReadSetG14")->click();
  WaitForEnd();

  EXPECT_TRUE(window_.Showed("Модем не настроен"));
  EXPECT_TRUE(On("pSetPortG14"));
  EXPECT_FALSE(On("bSignalDiagStartG14"));
  EXPECT_FALSE(On("bWriteSetG14"));
  // A factory modem has no format to show, and the signal test stays off.
  EXPECT_EQ(Shown(), (Texts{"", "", "", ""}));
  // Item 43, the 7E1 meter of the choice test, enables writing.
  Choose(List("sDeviceG14"), 43);
  EXPECT_TRUE(On("bWriteSetG14"));
}

TEST_F(G14PanelTest, EscapeDuringTheBannerWaitEndsTheWrite) {
  ConnectModem(sim::ModemKind::Enfora);
  window_.GetShell().SetSelectedModel(Model::Enfora1318);
  Button("bReadSetG14")->click();
  WaitForEnd();
  ASSERT_EQ(panel_->State().ModemState, g14state::kFactory);
  Choose(List("sDeviceG14"), 56);

  TfWriteSetWait& dialog = window_.WaitDialog();
  bool dialogSeen = false;
  QTimer escape;
  // The timer is polled every 50 ms while the modal dialog runs. Escape is sent only once the
  // dialog is visible and the banner wait status is shown, so the key arrives during the banner
  // wait.
  QObject::connect(&escape, &QTimer::timeout, [&] {
    if (!dialog.isVisible() || !window_.Showed("Ожидание соединения с устройством...")) return;
    dialogSeen = true;
    QKeyEvent press(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
    QApplication::sendEvent(&dialog, &press);
  });
  escape.start(50);
  modem_->ClearCommands();
  Button("bWriteSetG14")->click();  // returns when the modal dialog has closed
  escape.stop();
  WaitForEnd();

  EXPECT_TRUE(dialogSeen);
  EXPECT_EQ(window_.LastStatus(), "Ожидание прервано");
  EXPECT_TRUE(modem_->Commands().empty());
  EXPECT_FALSE(window_.locked);
  EXPECT_TRUE(Find<QFrame>("pG14")->isEnabled());
  EXPECT_EQ(panel_->State().ModemState, g14state::kFactory);
}

TEST_F(G14PanelTest, SignalTestShowsEachCycleUntilStopped) {
  sim::SimG14Modem& modem = ConnectModem(sim::ModemKind::G14);
  modem.SetLineFormat(LineFormat{9600, 8, 'N', 1});
  modem.SetSignal("MTS RUS", "16,7", "010.020.030.040");
  panel_->State().ModemState = g14state::kHoldsProfile;
  Choose(List("sDeviceG14"), 56);
  ASSERT_TRUE(On("bSignalDiagStartG14"));

  Button("bSignalDiagStartG14")->click();
  EXPECT_TRUE(On("bSignalDiagStopG14"));
  EXPECT_FALSE(On("bReadSetG14"));
  EXPECT_TRUE(window_.locked);
  QLabel* level = Label("lSignalLevelG14");
  // Waits until the first cycle replaces the bare caption.
  ASSERT_TRUE(RunUntil([&] { return level->text() != QString::fromUtf8("Уровень сигнала:"); }, 10000));
  Button("bSignalDiagStopG14")->click();
  WaitForEnd();

  const QString separator = QLocale::system().decimalPoint();
  // Each value is shown as a share of its bar's maximum, with the system locale's decimal
  // separator. The answer 16,7 gives 16 of 32, which is 50.00%, and 7 of 7 errors, which is
  // 100.00%.
  EXPECT_EQ(level->text(), QString::fromUtf8("Уровень сигнала:   50") + separator + "00%");
  EXPECT_EQ(Label("lSignalErrorsG14")->text(), QString::fromUtf8("Ошибки:   100") + separator + "00%");
  EXPECT_EQ(Label("lOperatorG14")->text().toStdString(), "Оператор мобильной связи: MTS RUS");
  EXPECT_EQ(Find<QProgressBar>("pbSignalLevelG14")->value(), 16);
  EXPECT_EQ(Find<QProgressBar>("pbSignalErrorsG14")->value(), 7);
  EXPECT_EQ(Find<QLineEdit>("eIpAddressG14")->text().toStdString(), "010.020.030.040");
  // A non-zero IP address shows the registered picture.
  EXPECT_EQ(Label("iRegistrationG14")->pixmap().toImage(), panel_->RegistrationPicture(true).toImage());
  EXPECT_TRUE(level->isEnabled()) << "results a person must read are never greyed";
  EXPECT_EQ(window_.LastStatus(), "Проверка сигнала остановлена");
  EXPECT_FALSE(On("bSignalDiagStopG14"));
  EXPECT_TRUE(On("bSignalDiagStartG14"));
  EXPECT_TRUE(On("bReadSetG14"));
  EXPECT_FALSE(window_.locked);
  // When G14_PANEL_SCREENSHOT holds a path, an image of the panel is saved there.
  if (const char* path = std::getenv("G14_PANEL_SCREENSHOT")) panel_->grab().save(QString::fromUtf8(path));

  panel_->bClearIpG14Click();  // its box opens only after a read
  // Clearing restores the bare captions, removes the picture and empties the bars.
  EXPECT_EQ(level->text().toStdString(), "Уровень сигнала:");
  EXPECT_TRUE(Label("iRegistrationG14")->pixmap().isNull());
  EXPECT_EQ(Find<QProgressBar>("pbSignalLevelG14")->value(), 0);
}

TEST_F(G14PanelTest, UnregisteredModemShowsPictureZero) {
  for (const char* ip : {"", "000.000.000.000"}) {
    SCOPED_TRACE(ip);
    // Only the IP address varies. Both an empty and an all-zero address must show the unregistered
    // picture.
    panel_->State().SignalData = TTestSignalData{"MTS", 0, 0, ip};
    panel_->ShowSignal();
    EXPECT_EQ(Label("iRegistrationG14")->pixmap().toImage(), panel_->RegistrationPicture(false).toImage());
  }
}

}  // namespace
}  // namespace tolva::g14test
