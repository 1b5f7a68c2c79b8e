// TFrameT75's settings file: saving, loading as typing would, restoring what was read.

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include "panel_fixture.h"

namespace tolva::t75::test {
namespace {

// Adds a temporary directory, removed with the fixture, for the files saved and loaded.
class T75PanelFile : public T75Panel {
 protected:
  QString PathOf(const char* name) const { return dir.filePath(QString::fromUtf8(name)); }
  void Write(const QString& path, const char* text) {
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(text);
  }
  QByteArray Read(const QString& path) {
    QFile file(path);
    // A file that cannot be opened reads as empty.
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
  }
  QTemporaryDir dir;
};

// Edits four fields and saves them. Restoring the read then clears the marks, and loading the
// saved file marks them again as typed edits.
TEST_F(T75PanelFile, SavedSettingsLoadBackMarkedAsTypedAndRestoreUndoesThem) {
  FillFrom(Record());
  panel->cbModeT75->setCurrentIndex(3);
  // The change handlers are called directly after each index is set, as a user's pick would
  // trigger them.
  panel->cbModeT75Change();
  panel->cbChannelT75->setCurrentIndex(0);
  panel->cbChannelT75Change();
  panel->ePowerT75->setValue(-3);
  panel->eAccessKeyT75->setText("saved.key");
  // A non-ASCII file name checks that the path is passed through unchanged.
  host.savePath = PathOf("сайт.ini");
  panel->miSaveNetworkSetT75Click();
  ASSERT_EQ(messages.size(), 1u);
  EXPECT_EQ(messages[0].caption, U("Информация"));
  EXPECT_EQ(messages[0].text, U("Настройки успешно сохранены!"));
  const QByteArray text = Read(host.savePath);
  EXPECT_TRUE(text.contains("[Network setting T75]")) << text.toStdString();
  EXPECT_TRUE(text.contains(U("Band=1) 864-865МГц").toUtf8())) << text.toStdString();
  EXPECT_TRUE(text.contains("Power=-3")) << text.toStdString();
  EXPECT_TRUE(text.contains("AccessKey=saved.key")) << text.toStdString();

  // Restoring puts back the values read, clears every mark and disables the write.
  panel->miPrevNetworkSetT75Click();
  EXPECT_EQ(panel->cbModeT75->currentText(), "ROUTER");
  EXPECT_EQ(panel->ePowerT75->value(), 5);
  for (QLabel* label : {panel->lModeT75, panel->lChannelT75, panel->lPowerT75, panel->lAccessKeyT75}) {
    EXPECT_FALSE(Marked(label)) << label->objectName().toStdString();
  }
  EXPECT_FALSE(panel->bWriteSetT75->isEnabled());

  host.openPath = host.savePath;
  // Loading the file just saved sets the controls to its values and flags them as typed; the port
  // is left as it was read.
  panel->miLoadNetworkSetT75Click();
  EXPECT_EQ(messages.back().text, U("Настройки успешно загружены!"));
  EXPECT_EQ(panel->cbModeT75->currentText(), "MONITOR");
  EXPECT_EQ(panel->cbChannelT75->currentIndex(), 0);
  EXPECT_EQ(panel->ePowerT75->value(), -3);
  EXPECT_EQ(panel->eAccessKeyT75->text(), "saved.key");
  for (QLabel* label : {panel->lModeT75, panel->lChannelT75, panel->lPowerT75, panel->lAccessKeyT75}) {
    EXPECT_TRUE(Marked(label)) << label->objectName().toStdString();
  }
  EXPECT_TRUE(panel->bWriteSetT75->isEnabled());
  const WriteInput input = panel->TakeWriteInput();
  EXPECT_EQ(input.edited.Mode, "MONITOR");
  EXPECT_EQ(input.edited.Power, -3);
  EXPECT_FALSE(input.flags.PortChanged);
}

TEST_F(T75PanelFile, AClearedKeyAndAnUnknownBandFromAFileStayRedAndBlockTheWrite) {
  FillFrom(Record());
  panel->eAccessKeyT75->clear();
  host.openPath = PathOf("bad.ini");
  // The band text is not a list entry, so the list is left without a selection; the empty key
  // stays invalid, and either one blocks the write.
  Write(host.openPath, "[Network setting T75]\nMode=ROUTER\nBand=4) 900МГц\nPower=5\nAccessKey=\n");
  panel->miLoadNetworkSetT75Click();
  EXPECT_EQ(panel->cbChannelT75->currentIndex(), -1);
  EXPECT_TRUE(PaintedInvalid(panel->cbChannelT75));
  EXPECT_TRUE(PaintedInvalid(panel->eAccessKeyT75));
  EXPECT_FALSE(panel->bWriteSetT75->isEnabled());
}

TEST_F(T75PanelFile, AFileWithoutTheSectionChangesNothingAndAFailedSaveSaysWhy) {
  FillFrom(Record());
  host.openPath = PathOf("g27.ini");
  Write(host.openPath, "[Network setting G27]\nApn=x\n");
  // A file without the T75 section gives a warning and sets no change flag.
  panel->miLoadNetworkSetT75Click();
  ASSERT_EQ(messages.size(), 1u);
  EXPECT_EQ(messages[0].icon, QMessageBox::Warning);
  EXPECT_EQ(messages[0].caption, U("Внимание"));
  EXPECT_EQ(messages[0].text, U("В файле конфигурации не обнаружены настройки"));
  EXPECT_FALSE(panel->ModeChanged || panel->BandChanged || panel->PowerChanged || panel->KeyChanged);

  host.savePath = PathOf("no-such-dir/site.ini");
  // A save that fails shows the critical box and no success box after it.
  panel->miSaveNetworkSetT75Click();
  ASSERT_EQ(messages.size(), 2u) << "no success box follows";
  EXPECT_EQ(messages[1].icon, QMessageBox::Critical);
  EXPECT_EQ(messages[1].caption, U("Ошибка"));
  EXPECT_FALSE(messages[1].text.isEmpty());
}

}  // namespace
}  // namespace tolva::t75::test
