/*
 * Drives the D246 console panel through its buttons and its abonent editor against the simulated
 * console. The tests cover the warnings shown before anything is read and the fields and grids
 * filled by a read. They also cover clearing everything when a read fails, confirmation before a
 * delete, and the editor's cancel, reopen-after-failure and edit paths. Driver file upload is
 * tested too, including the close question asked while an upload runs. The editor is driven
 * through the ShowEditor hook, which receives the TFormAbonent and returns whether the form was
 * accepted.
 */
#include <QCheckBox>
#include <QComboBox>
#include <QSpinBox>
#include <filesystem>
#include <fstream>

#include "devices/d246/cp1251.h"
#include "tests/d246/ui/panel_fixture.h"

namespace tolva::d246::testing {
namespace {

using Strings = std::vector<std::string>;

TEST_F(ConsolePanelTest, BeforeTheFirstReadTheActionsWarn) {
  // Without a driver name, the write button warns about the missing name before it looks at the
  // file.
  Find<QLineEdit>("edtNameDriver")->clear();
  const struct {
    const char* button;
    std::string warning;
  } cases[] = {
      {"btnDeleteDriver", "Не выбран драйвер!"},
      {"btnEditAbonent", "Не выбран абонент!"},
      {"btnDelAbonent", "Не выбран абонент!"},
      {"btnWriteDriver", "Не введено имя драйвера!"},
  };
  // Every click must only warn: the panel stays enabled and no worker starts.
  for (const auto& c : cases) {
    warnings.clear();
    Button(c.button)->click();
    EXPECT_EQ(warnings, Strings{c.warning}) << c.button;
    EXPECT_TRUE(PanelEnabled()) << c.button;
    EXPECT_FALSE(panel->HasWorker()) << c.button;
  }
  Find<QLineEdit>("edtNameDriver")->setText("m23x");
  panel->ResetPanel();  // empties the driver file
  warnings.clear();
  Button("btnWriteDriver")->click();
  // With a name but no file, the file warning appears, and nothing has been sent at any point.
  EXPECT_EQ(warnings, Strings{"Не выбран файл драйвера!"});
  EXPECT_TRUE(device->Commands().empty());
}

TEST_F(ConsolePanelTest, ReadingFillsTheGridsAndTheInformation) {
  device->SetIdentity("246-00012-34567890", "2.14", "1536");
  device->SetDrivers({{"m23x.bin", "20480"}, {"broken.bin", "n/a"}});
  device->SetAbonent("7", {"Котельная", "m23x", "12", "9600,8,N,1,10,1000", "a=f"});
  ClickAndWait("btnReadConfig");
  EXPECT_EQ(window.LastStatus(), "Чтение конфигурации завершено успешно");
  EXPECT_FALSE(window.locked);
  // The 18-character id is shown shortened by the same rule that SerialNumberOf follows in the
  // parser tests.
  EXPECT_EQ(Find<QLineEdit>("eImeiD246")->text(), "45-67890");
  EXPECT_EQ(Find<QLineEdit>("eVersionD246")->text(), "2.14");
  EXPECT_EQ(Find<QLineEdit>("edtFreeSpace")->text(), "1536");
  ASSERT_EQ(Find<QTableWidget>("tblDrivers")->rowCount(), 2);
  EXPECT_EQ(Cell("tblDrivers", 0, 1), "20480");
  EXPECT_EQ(Cell("tblDrivers", 1, 0), "broken.bin");
  // The driver whose size could not be read shows an empty size cell.
  EXPECT_EQ(Cell("tblDrivers", 1, 1), "");
  ASSERT_EQ(Find<QTableWidget>("tblAbonents")->rowCount(), 1);
  EXPECT_EQ(Cell("tblAbonents", 0, 1), QString::fromUtf8("Котельная"));
  // Column 4 holds the port string.
  EXPECT_EQ(Cell("tblAbonents", 0, 4), "9600,8,N,1,10,1000");

  device->SetSysLog({"first", "second"});
  ClickAndWait("btnSysLog");
  EXPECT_EQ(Find<QPlainTextEdit>("edtSysLog")->toPlainText(), "first\nsecond");
}

TEST_F(ConsolePanelTest, AFailedReadLeavesNoneOfThePreviousConsolesData) {
  device->SetDrivers({{"m23x.bin", "20480"}});
  device->SetAbonent("7", {"Котельная", "m23x", "12", "9600,8,N,1,10,1000", "a=f"});
  device->SetSysLog({"first"});
  ClickAndWait("btnReadConfig");
  ClickAndWait("btnSysLog");
  ASSERT_EQ(Find<QTableWidget>("tblAbonents")->rowCount(), 1);

  // The read now fails at AT$DRVLIST, after the identity and the free space have been answered.
  // Even so, the panel empties every field, including the system log from the earlier read.
  sim::Faults faults;
  faults.errorOn = {"AT$DRVLIST"};
  device->SetFaults(faults);
  ClickAndWait("btnReadConfig");
  EXPECT_EQ(window.LastStatus(), "При чтении настроек произошла ошибка, команда: AT$DRVLIST");
  EXPECT_EQ(Find<QLineEdit>("eImeiD246")->text(), "");
  EXPECT_EQ(Find<QLineEdit>("edtFreeSpace")->text(), "");
  EXPECT_EQ(Find<QTableWidget>("tblDrivers")->rowCount(), 0);
  EXPECT_EQ(Find<QTableWidget>("tblAbonents")->rowCount(), 0);
  EXPECT_EQ(Find<QPlainTextEdit>("edtSysLog")->toPlainText(), "");
}

TEST_F(ConsolePanelTest, AnsweringNoSendsNothingAndYesDeletes) {
  device->SetDrivers({{"m23x.bin", "20480"}});
  device->SetAbonent("7", {"Котельная", "m23x", "12", "9600,8,N,1,10,1000", "a=f"});
  ClickAndWait("btnReadConfig");
  // The log is cleared so that the later checks see only the commands sent by the deletes.
  device->ClearCommands();

  // With a "no" answer, each delete asks its question and stops there; the abonent question shows
  // both the key and the name.
  answerYes = false;
  Button("btnDeleteDriver")->click();
  Button("btnDelAbonent")->click();
  EXPECT_EQ(questions, (Strings{"Удалить драйвер: m23x.bin?", "Удалить абонента: 7 (Котельная)?"}));
  EXPECT_TRUE(PanelEnabled());
  EXPECT_TRUE(device->Commands().empty());

  answerYes = true;
  ClickAndWait("btnDeleteDriver");
  // The delete starts with the removal command, and the driver grid is empty once the driver list
  // has been read again.
  EXPECT_EQ(device->Commands().front(), "AT$REMOVE=M23X");
  EXPECT_EQ(Find<QTableWidget>("tblDrivers")->rowCount(), 0);
  ClickAndWait("btnDelAbonent");
  EXPECT_EQ(Find<QTableWidget>("tblAbonents")->rowCount(), 0);
  EXPECT_TRUE(device->Abonents().empty());
}

TEST_F(ConsolePanelTest, CancellingTheEditorEnablesThePanel) {
  int shown = 0;
  // Returning false stands for cancelling. While the editor is open, the panel is disabled but the
  // window is not locked.
  panel->ShowEditor = [&](TFormAbonent&) {
    ++shown;
    EXPECT_FALSE(PanelEnabled());
    EXPECT_FALSE(window.locked) << "the elapsed time runs while the editor is open";
    return false;
  };
  Button("btnAddAbonent")->click();
  EXPECT_EQ(shown, 1);
  EXPECT_TRUE(PanelEnabled());
  EXPECT_FALSE(window.locked);
  EXPECT_TRUE(device->Commands().empty());
}

// Types into the editor as a user would, then presses its action button.
bool FillAndConfirm(TFormAbonent& editor, const char* name) {
  editor.FormShow();
  editor.findChild<QSpinBox*>("edtKey")->setValue(42);
  editor.findChild<QLineEdit*>("edtName")->setText(QString::fromUtf8(name));
  editor.findChild<QComboBox*>("selDriver")->setCurrentText("M23X");
  editor.findChild<QLineEdit*>("edtDevId")->setText("9");
  editor.findChild<QComboBox*>("edtSpeed")->setCurrentIndex(5);
  editor.findChild<QComboBox*>("edtBit")->setCurrentIndex(1);
  editor.findChild<QComboBox*>("edtStopBit")->setCurrentIndex(0);
  editor.findChild<QComboBox*>("edtParity")->setCurrentIndex(2);
  editor.findChild<QLineEdit*>("edtPassword")->setText("123456");
  editor.findChild<QSpinBox*>("edtViewValue")->setValue(30);
  editor.findChild<QCheckBox*>("flAdd")->setChecked(true);
  editor.btnActionClick();
  // Whether the form counts as accepted is read from the dialog's result after btnActionClick.
  return editor.result() == QDialog::Accepted;
}

TEST_F(ConsolePanelTest, AFailedAddReopensTheEditorWithTheValuesEntered) {
  sim::Faults faults;
  // AT$ABSAVE fails on the first try, so the add ends by reopening the editor.
  faults.errorOn = {"AT$ABSAVE"};
  device->SetFaults(faults);
  std::vector<AbonentForm> seen;
  // The first call fills in the form. The second call is the reopened editor, which must come up
  // unchanged, with no worker running and the window unlocked.
  panel->ShowEditor = [&](TFormAbonent& editor) {
    seen.push_back(editor.ReadForm());
    if (seen.size() == 1) return FillAndConfirm(editor, "Школа №3");
    EXPECT_EQ(editor.mode, TFormAbonent::kShowUnchanged);
    EXPECT_FALSE(window.locked) << "the elapsed time runs while the reopened editor is open";
    EXPECT_FALSE(panel->HasWorker());
    editor.FormShow();
    seen.back() = editor.ReadForm();
    // Faults are cleared inside the second call, so only the retry goes through.
    device->SetFaults({});  // the second try goes through
    editor.btnActionClick();
    return editor.result() == QDialog::Accepted;
  };
  Button("btnAddAbonent")->click();
  // Waits for both editor calls and then for the panel to become idle.
  ASSERT_TRUE(RunUntil([&] { return seen.size() == 2 && !panel->HasWorker() && PanelEnabled(); }, 30000));
  EXPECT_EQ(seen[1].name, "Школа №3");
  EXPECT_EQ(seen[1].key, 42);
  EXPECT_EQ(seen[1].viewValue, 30);
  EXPECT_EQ(window.LastStatus(), "Добавление абонента завершено успешно");
  const auto stored = device->Abonents().at("42");
  EXPECT_EQ(stored.name, Utf8ToCp1251("Школа №3"));
  // The E comes from parity index 2, and the interval 10 and timeout 1000 were never touched.
  EXPECT_EQ(stored.port, "9600,8,E,1,10,1000");
  EXPECT_EQ(stored.params, "p=123456h;a=t;t=30");
  EXPECT_EQ(Cell("tblAbonents", 0, 1), QString::fromUtf8("Школа №3"));
}

TEST_F(ConsolePanelTest, EditingLoadsTheRowAndLocksTheKey) {
  // This row has speed 19200, odd parity, two stop bits and interval 20, and its parameters carry
  // an ASCII-type password and n=12 but no t= part.
  device->SetAbonent("15", {"Водоканал", "m23x", "4", "19200,8,O,2,20,500", "p=654321a;n=12;a=t"});
  ClickAndWait("btnReadConfig");
  AbonentForm loaded;
  bool keyEnabled = true;
  panel->ShowEditor = [&](TFormAbonent& editor) {
    editor.FormShow();
    loaded = editor.ReadForm();
    keyEnabled = editor.findChild<QSpinBox*>("edtKey")->isEnabled();
    editor.findChild<QLineEdit*>("edtDevId")->setText("5");
    editor.btnActionClick();
    return editor.result() == QDialog::Accepted;
  };
  ClickAndWait("btnEditAbonent");
  // The key spin box is disabled while editing, so the key can't be changed.
  EXPECT_FALSE(keyEnabled);
  EXPECT_EQ(loaded.key, 15);
  EXPECT_EQ(loaded.name, "Водоканал");
  // 19200 loads as speed index 6, and O loads as parity index 1.
  EXPECT_EQ(loaded.speedIndex, 6);
  EXPECT_EQ(loaded.parityIndex, 1);
  EXPECT_EQ(loaded.stopBitsIndex, 1);
  EXPECT_EQ(loaded.interval, 20);
  EXPECT_EQ(loaded.password, "654321");
  EXPECT_EQ(loaded.passwordType, kPasswordAscii);
  EXPECT_EQ(loaded.viewValue, 10);  // no "t=" part
  EXPECT_EQ(device->Abonents().at("15").devId, "5");
  // Saving keeps n=12 and appends t=10, the view value that loading filled in.
  EXPECT_EQ(device->Abonents().at("15").params, "p=654321a;n=12;a=t;t=10");
}

TEST_F(ConsolePanelTest, EditorWarnsAndStaysOpenOnABadEntry) {
  TFormAbonent& editor = panel->AbonentEditor();
  // In add mode with nothing entered, the warning names the key, and the dialog is not accepted.
  editor.mode = TFormAbonent::kAdd;
  editor.FormShow();
  editor.btnActionClick();
  EXPECT_EQ(warnings, Strings{"Не введён ключ"});
  EXPECT_NE(editor.result(), QDialog::Accepted);
}

TEST_F(ConsolePanelTest, UploadsADriverFile) {
  const std::string path = std::filesystem::temp_directory_path() / "d246-panel-driver.bin";
  // Writes a 300-byte file of 'x' characters as the driver file.
  std::ofstream(path, std::ios::binary) << std::string(300, 'x');
  Find<QLineEdit>("edtFileDriver")->setText(QString::fromStdString(path));
  // With no worker running, CloseQuestion is empty.
  EXPECT_EQ(panel->CloseQuestion(), QString());
  ClickAndWait("btnWriteDriver");
  EXPECT_EQ(window.LastStatus(), "Запись файла завершилась успешно");
  // The name comes from edtNameDriver's initial text, which the first test had to clear before it
  // could get the name warning.
  EXPECT_EQ(device->LastUpload().name, "m23x");
  // The device receives 384 bytes for the 300-byte file.
  EXPECT_EQ(device->LastUpload().data.size(), 384u);
  EXPECT_FALSE(window.locked);
  std::filesystem::remove(path);
}

TEST_F(ConsolePanelTest, ClosingDuringAnUploadIsAskedAbout) {
  const std::string path = std::filesystem::temp_directory_path() / "d246-panel-close.bin";
  std::ofstream(path, std::ios::binary) << std::string(300, 'x');
  Find<QLineEdit>("edtFileDriver")->setText(QString::fromStdString(path));
  sim::UploadBehaviour silent;
  silent.invite = false;  // the upload waits for an invitation that never comes
  device->SetUploadBehaviour(silent);
  window.statuses.clear();
  Button("btnWriteDriver")->click();
  // The worker exists right after the click, before the event loop has run.
  ASSERT_TRUE(panel->HasWorker());
  EXPECT_EQ(panel->CloseQuestion().toStdString(), "Идёт запись настроек. Прервать запись и закрыть программу?");
  // Waits for the upload to give up on its own. The status then names the missing invitation
  // bytes, and the close question is empty again.
  ASSERT_TRUE(RunUntil([this] { return !panel->HasWorker() && PanelEnabled(); }, 60000));
  EXPECT_EQ(window.LastStatus(), "Приёмник не присылает байты приглашения");
  EXPECT_EQ(panel->CloseQuestion(), QString());
  std::filesystem::remove(path);
}

}  // namespace
}  // namespace tolva::d246::testing
