// TFrameG27X and its settings file: saving and loading right after a read
// marks nothing, a loaded zone is written, a file without the section, a
// failed save, and a one-SIM modem's closed SIM 2 box.

#include <QDir>
#include <QTemporaryDir>
#include <fstream>

#include "panel_fixture.h"

namespace tolva::g27x::test {
namespace {

class G27XPanelFile : public G27XPanel {
 protected:
  QString Path(const char* name) const { return dir.filePath(QString::fromUtf8(name)); }
  QTemporaryDir dir;
};

TEST_F(G27XPanelFile, SaveThenLoadRightAfterAReadMarksNothing) {
  FillFrom(ReadRecord());
  panel->flSmsPin->setChecked(false);
  host.savePath = Path("settings.ini");
  panel->miSaveNetworkSetClick();
  ASSERT_EQ(messages.size(), 1u);
  EXPECT_EQ(messages.back().text, U("Настройки успешно сохранены!"));
  EXPECT_EQ(messages.back().caption, U("Информация"));
  host.openPath = host.savePath;
  panel->miLoadNetworkSetClick();
  EXPECT_EQ(messages.back().text, U("Настройки успешно загружены!"));
  EXPECT_FALSE(panel->Edits.AnyChanged());
  EXPECT_FALSE(panel->bWriteSet->isEnabled());
}

TEST_F(G27XPanelFile, LoadedZoneAndServerAreMarkedAndWritten) {
  FillFrom(ReadRecord());
  host.savePath = Path("other.ini");
  panel->sTzdata->setCurrentIndex(2);  // Самара
  panel->sim2.edits[kSimTcp2]->setText("RS485@h:9");
  panel->miSaveNetworkSetClick();
  FillFrom(ReadRecord());
  EXPECT_FALSE(Marked(panel->lTzdata));
  host.openPath = host.savePath;
  panel->miLoadNetworkSetClick();
  EXPECT_TRUE(Marked(panel->lTzdata));
  EXPECT_TRUE(Marked(panel->sim2.labels[kSimTcp2]));
  EXPECT_TRUE(panel->bWriteSet->isEnabled());
  EXPECT_EQ(BuildWriteCommands(panel->TakeWriteInput()).commands,
            (std::vector<std::string>{"AT$TZDATA=SAMT-4", "AT$SIM2TCP2=RS485@h:9"}));
}

TEST_F(G27XPanelFile, FileWithoutTheSectionWarnsAndChangesNothing) {
  FillFrom(ReadRecord());
  std::ofstream(Path("g27.ini").toStdString()) << "[Network setting G27]\nApn=x\nKeepalive=99\n";
  host.openPath = Path("g27.ini");
  panel->miLoadNetworkSetClick();
  ASSERT_EQ(messages.size(), 1u);
  EXPECT_EQ(messages.back().icon, QMessageBox::Warning);
  EXPECT_EQ(messages.back().caption, U("Внимание"));
  EXPECT_EQ(messages.back().text, U("В файле конфигурации не обнаружены настройки"));
  EXPECT_EQ(panel->eKeepAlive->text(), "30");
  EXPECT_FALSE(panel->Edits.AnyChanged());
}

TEST_F(G27XPanelFile, FailedSaveShowsTheErrorAndNoSuccess) {
  FillFrom(ReadRecord());
  ASSERT_TRUE(QDir(dir.path()).mkpath("taken.ini/inside"));
  host.savePath = Path("taken.ini");
  panel->miSaveNetworkSetClick();
  ASSERT_EQ(messages.size(), 1u);
  EXPECT_EQ(messages.back().icon, QMessageBox::Critical);
  EXPECT_EQ(messages.back().caption, U("Ошибка"));
  EXPECT_FALSE(messages.back().text.isEmpty());
}

TEST_F(G27XPanelFile, OneSimModemTakesNothingForTheSecondSim) {
  std::ofstream(Path("two.ini").toStdString())
      << "[Network setting G27X]\nKeepalive=45\nCtimeout=15\nTzData=MSK-3\nSim2Apn=other.apn\nSim2Tnet=t\nSim1Apn=internet.mts.ru\n"
         "Sim1Tnet=tnet.tolva.ru\nSim1Login=mts\nSim1SNTP=pool.ntp.org\nSim1TCP1=RS232@10.0.0.1:5000\n";
  TSettingsG27X record = ReadRecord();
  record.SimCount = 1;
  record.Sims[1] = TSettingsSim{};
  FillFrom(record);
  host.openPath = Path("two.ini");
  panel->miLoadNetworkSetClick();
  EXPECT_EQ(panel->sim2.edits[kSimApn]->text(), "");
  EXPECT_EQ(BuildWriteCommands(panel->TakeWriteInput()).commands, std::vector<std::string>{"AT$KEEPALIVE=45"});
}

}  // namespace
}  // namespace tolva::g27x::test
