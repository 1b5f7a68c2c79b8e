// TFrameG27 and its settings file: what is saved, what a load takes, and the boxes shown.

#include <unistd.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include "panel_fixture.h"

namespace tolva::g27::test {
namespace {

// Temporary files for the panel's dialogs, resolved inside a per-test QTemporaryDir. ASSERT_TRUE
// inside WriteFile only returns from that helper, not from the test.
class G27PanelFile : public G27Panel {
 protected:
  QString PathOf(const char* name) const { return dir_.filePath(QString::fromUtf8(name)); }
  static void WriteFile(const QString& path, const char* text) {
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(text);
  }
  static QString ReadFile(const QString& path) {
    QFile file(path);
    file.open(QIODevice::ReadOnly);
    return QString::fromUtf8(file.readAll());
  }
  QTemporaryDir dir_;
};

// With the SMS box checked and a PIN typed, the save must report success in one Information
// message and write each control's value as a key line.
TEST_F(G27PanelFile, SaveWritesTheControlsAndReportsSuccess) {
  FillFrom(Model::G27, banner::kG27, G27Record());
  panel->cbOnOffSmspinG27->setChecked(true);
  panel->eSmspinG27->setText("1234");
  host.savePath = PathOf("g27.ini");
  panel->miSaveNetworkSetG27Click();
  ASSERT_EQ(messages.size(), 1u);
  EXPECT_EQ(messages[0].caption, U("Информация"));
  EXPECT_EQ(messages[0].text, U("Настройки успешно сохранены!"));
  const QString text = ReadFile(host.savePath);
  for (const char* line : {"Apn=TOLVA.DV", "DevMode=клиент", "Activeport=1", "SMS=1", "SMSPin=1234", "SIM=0",
                           "Monitor=0", "TCPPort=6502"}) {
    EXPECT_TRUE(text.contains(U(line))) << line;
  }
}

// Mode index 3 disables the APN field, as asserted. Loading a file whose DevMode is "клиент" must
// switch the mode first, so the re-enabled APN takes "internet". TCPPort=0 is painted invalid,
// Wpwrup is ignored on a G27, and the missing server reads as empty, which disables the write
// button.
TEST_F(G27PanelFile, LoadSwitchesTheModeFirstThenFillsTheReenabledFields) {
  FillFrom(Model::G27, banner::kG27, G27Record());
  panel->cbDevmodeG27->setCurrentIndex(3);
  panel->cbDevmodeG27Change();
  ASSERT_FALSE(panel->eApnG27->isEnabled());
  host.openPath = PathOf("load.ini");
  WriteFile(host.openPath,
            "[Network setting G27]\nDevMode=клиент\nApn=internet\nTCPPort=0\nActiveport=2\nSIM=yes\nSIMPin=4711\n"
            "Wpwrup=9\n");
  panel->miLoadNetworkSetG27Click();
  ASSERT_EQ(messages.size(), 1u);
  EXPECT_EQ(messages[0].text, U("Настройки успешно загружены!"));
  EXPECT_EQ(panel->cbDevmodeG27->currentText(), U("клиент"));
  EXPECT_EQ(panel->eApnG27->text(), "internet");
  EXPECT_TRUE(Marked(panel->lApnG27));
  EXPECT_TRUE(PaintedInvalid(panel->eTCPportG27));  // checked like a typed value
  EXPECT_EQ(panel->cbActiveportG27->currentText(), "2");
  EXPECT_TRUE(panel->cbOnOffSimpinG27->isChecked());
  EXPECT_EQ(panel->EditedSettings.SimPinOut, "4711");
  EXPECT_EQ(panel->eWpwrupG27->text(), "");  // disabled on a G27: not taken
  EXPECT_EQ(panel->eServer1G27->text(), "");  // a missing key reads as empty
  EXPECT_FALSE(panel->bWriteSetG27->isEnabled());
}

// A file without the G27 section gives one Warning and leaves the fields as read; the APN stays
// TOLVA.DV.
TEST_F(G27PanelFile, FileWithoutTheSectionWarnsAndChangesNothing) {
  FillFrom(Model::G27, banner::kG27, G27Record());
  host.openPath = PathOf("other.ini");
  WriteFile(host.openPath, "[Network setting T75]\nApn=x\n");
  panel->miLoadNetworkSetG27Click();
  ASSERT_EQ(messages.size(), 1u);
  EXPECT_EQ(messages[0].icon, QMessageBox::Warning);
  EXPECT_EQ(messages[0].caption, U("Внимание"));
  EXPECT_EQ(messages[0].text, U("В файле конфигурации не обнаружены настройки"));
  EXPECT_EQ(panel->eApnG27->text(), "TOLVA.DV");
}

// A save into a missing folder and a load of a missing file each show a Critical error box; the
// save's message must name the file.
TEST_F(G27PanelFile, FileErrorsShowTheErrorBox) {
  FillFrom(Model::G27, banner::kG27, G27Record());
  host.savePath = PathOf("no-such-folder/g27.ini");
  panel->miSaveNetworkSetG27Click();
  host.openPath = PathOf("missing.ini");
  panel->miLoadNetworkSetG27Click();
  ASSERT_EQ(messages.size(), 2u);
  for (const Message& m : messages) {
    EXPECT_EQ(m.icon, QMessageBox::Critical);
    EXPECT_EQ(m.caption, U("Ошибка"));
    EXPECT_FALSE(m.text.isEmpty());
  }
  EXPECT_TRUE(messages[0].text.contains("g27.ini"));
}

// With no path set on the host, both menu commands must return without showing any message.
TEST_F(G27PanelFile, CancelledDialogsDoNothing) {
  FillFrom(Model::G27, banner::kG27, G27Record());
  panel->miSaveNetworkSetG27Click();
  panel->miLoadNetworkSetG27Click();
  EXPECT_TRUE(messages.empty());
}

}  // namespace
}  // namespace tolva::g27::test
