// The console as a technician meets it: the main window, a simulated console
// on a pseudo-terminal, the port typed in and the console chosen in the menu.
// With D246_SCREENSHOT_DIR set, the panel and the editor are saved as PNGs.
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QElapsedTimer>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QTableWidget>
#include <QTimer>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>

#include "app/main_window.h"
#include "devices/d246/cp1251.h"
#include "devices/d246/ui/frame_d246.h"
#include "core/ops/time_seam.h"
#include "sim/d246/console_device.h"
#include "tests/d246/ui/panel_fixture.h"

namespace tolva::d246::testing {
namespace {

// Saves nothing unless D246_SCREENSHOT_DIR is set; when it is, a failed grab-and-save counts as a
// test failure that names the file.
void SaveShot(QWidget& widget, const char* name) {
  const char* folder = std::getenv("D246_SCREENSHOT_DIR");
  if (folder == nullptr) return;
  EXPECT_TRUE(widget.grab().save(QString::fromUtf8(folder) + "/" + name)) << name;
}

// One console session through the window: read the configuration, read the system log, add an
// abonent through the editor, upload a driver, then read again to see both changes. Each click is
// followed by a wait for idle before the next one.
TEST(ConsoleInTheWindow, ReadAddAndUploadThroughTheMenus) {
  std::string ptyPath, error;
  auto line = sim::MakePtyLine(ptyPath, error);
  // Without a pseudo-terminal there is nothing to connect to, so the test is skipped with the
  // reason MakePtyLine gave.
  if (!line) GTEST_SKIP() << "no pseudo-terminal: " << error;
  sim::ConsoleDevice device(std::move(line));
  device.SetAbonent("1", {"Котельная №1", "m23x", "12345", "9600,8,N,1,10,1000", "p=123456h;n=5;a=t;t=30"});
  // The second driver's size is not a number, yet the final read still expects it as a row: three
  // rows, these two plus the uploaded one.
  device.SetDrivers({{"m23x.bin", "20480"}, {"broken.bin", "??"}});
  device.SetSysLog({"2026-12-01 08:00:01 start", "2026-12-01 08:00:05 abonent 1 read ok"});
  device.Start();
  // The pseudo-terminal and the window are the subject, not the console's pauses.
  SetPauseScalePercent(5);
  // The destructor puts the pauses back to full length even when an ASSERT leaves the test early.
  struct FullPausesAgain {
    ~FullPausesAgain() { SetPauseScalePercent(100); }
  } fullPausesAgain;

  TForm1 window;
  window.show();
  // Set before ChooseTypedPort, which asks for the port name through this callback and gets the
  // pseudo-terminal's path.
  window.askPortName = [&] { return QString::fromStdString(ptyPath); };
  window.ChooseTypedPort();
  QAction* console = window.findChild<QAction*>("miPultD246");
  ASSERT_NE(console, nullptr);
  window.ChooseModel(console);
  auto* panel = dynamic_cast<TFrameD246*>(window.PanelD246());
  ASSERT_NE(panel, nullptr);
  EXPECT_TRUE(panel->isVisible());
  auto* status = window.findChild<QLabel*>("StatusPanel0");
  // Idle needs both conditions: the worker is gone and PanelMain is enabled again. Checking only
  // one of them could let the next click land on a panel that is still busy.
  auto idle = [&] { return !panel->HasWorker() && panel->findChild<QWidget*>("PanelMain")->isEnabled(); };

  panel->findChild<QPushButton*>("btnReadConfig")->click();
  ASSERT_TRUE(RunUntil(idle, 30000));
  EXPECT_EQ(status->text(), QString::fromUtf8("Чтение конфигурации завершено успешно"));
  panel->findChild<QPushButton*>("btnSysLog")->click();
  ASSERT_TRUE(RunUntil(idle, 30000));

  // Replaces the modal editor. It fills every field as a technician would, saves a screenshot,
  // presses the action button, and reports whether the dialog ended accepted. That result is what
  // the panel gets back from showing the editor.
  panel->ShowEditor = [](TFormAbonent& editor) {
    editor.FormShow();
    editor.findChild<QSpinBox*>("edtKey")->setValue(31);
    editor.findChild<QLineEdit*>("edtName")->setText(QString::fromUtf8("Баня на Садовой"));
    editor.findChild<QComboBox*>("selDriver")->setCurrentText("m23x");
    editor.findChild<QLineEdit*>("edtDevId")->setText("8812");
    editor.findChild<QComboBox*>("edtSpeed")->setCurrentIndex(3);
    editor.findChild<QComboBox*>("edtBit")->setCurrentIndex(1);
    editor.findChild<QComboBox*>("edtStopBit")->setCurrentIndex(0);
    editor.findChild<QComboBox*>("edtParity")->setCurrentIndex(0);
    editor.findChild<QLineEdit*>("edtPassword")->setText("A1B2C3");
    editor.findChild<QLineEdit*>("edtNetworkAddress")->setText("17");
    editor.findChild<QCheckBox*>("flAdd")->setChecked(true);
    SaveShot(editor, "d246-editor.png");
    editor.btnActionClick();
    return editor.result() == QDialog::Accepted;
  };
  panel->findChild<QPushButton*>("btnAddAbonent")->click();
  ASSERT_TRUE(RunUntil(idle, 30000));
  EXPECT_EQ(status->text(), QString::fromUtf8("Добавление абонента завершено успешно"));
  // The console keeps names in CP1251, so the UTF-8 text is converted before comparing.
  EXPECT_EQ(device.Abonents().at("31").name, Utf8ToCp1251("Баня на Садовой"));

  // A 5000-byte driver in the temp folder under a fixed name. It is removed once the upload has
  // been checked.
  const std::string driver = std::filesystem::temp_directory_path() / "d246-window-driver.bin";
  std::ofstream(driver, std::ios::binary) << std::string(5000, '\x5A');
  panel->findChild<QLineEdit*>("edtNameDriver")->setText("TEM104");
  panel->findChild<QLineEdit*>("edtFileDriver")->setText(QString::fromStdString(driver));
  panel->findChild<QPushButton*>("btnWriteDriver")->click();
  // The upload gets twice the wait of a read, because the whole file goes out block by block.
  ASSERT_TRUE(RunUntil(idle, 60000));
  EXPECT_EQ(status->text(), QString::fromUtf8("Запись файла завершилась успешно"));
  std::filesystem::remove(driver);

  panel->findChild<QPushButton*>("btnReadConfig")->click();
  ASSERT_TRUE(RunUntil(idle, 30000));
  auto* abonents = panel->findChild<QTableWidget*>("tblAbonents");
  // Two abonents: the preset "1" and the added "31", which is expected as the second row.
  ASSERT_EQ(abonents->rowCount(), 2);
  EXPECT_EQ(abonents->item(1, 1)->text(), QString::fromUtf8("Баня на Садовой"));
  EXPECT_EQ(panel->findChild<QTableWidget*>("tblDrivers")->rowCount(), 3);
  SaveShot(window, "d246-panel.png");
  device.Stop();
}

}  // namespace
}  // namespace tolva::d246::testing
