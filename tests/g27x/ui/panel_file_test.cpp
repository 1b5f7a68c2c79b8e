// TFrameG27X and its settings file: saving and loading right after a read
// marks nothing, a loaded zone is written, a file without the section, a
// failed save, a one-SIM modem's closed SIM 2 box, and one table of modems
// and files that the panel and tolva-cli's rule must take alike.

#include <QDir>
#include <QTemporaryDir>
#include <algorithm>
#include <fstream>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "devices/g27x/edits_g27x.h"

#include "panel_fixture.h"

namespace tolva::g27x::test {
namespace {

// Each test gets a fresh temporary folder, and Path joins a file name onto it.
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
  // Loading the file just saved gives back the read values, so nothing is marked and writing stays
  // disabled.
  panel->miLoadNetworkSetClick();
  EXPECT_EQ(messages.back().text, U("Настройки успешно загружены!"));
  EXPECT_FALSE(panel->AnyChanged());
  EXPECT_FALSE(panel->bWriteSet->isEnabled());
}

TEST_F(G27XPanelFile, LoadedZoneAndServerAreMarkedAndWritten) {
  FillFrom(ReadRecord());
  host.savePath = Path("other.ini");
  panel->sTzdata->setCurrentIndex(2);  // Самара
  panel->sim2.edits[kSimTcp2]->setText("RS485@h:9");
  panel->miSaveNetworkSetClick();
  // Filling again from the read record resets the panel, so the saved file now differs from it
  // only in the zone and SIM 2's TCP2.
  FillFrom(ReadRecord());
  EXPECT_FALSE(Marked(panel->lTzdata));
  host.openPath = host.savePath;
  panel->miLoadNetworkSetClick();
  EXPECT_TRUE(Marked(panel->lTzdata));
  EXPECT_TRUE(Marked(panel->sim2.labels[kSimTcp2]));
  EXPECT_TRUE(panel->bWriteSet->isEnabled());
  // Only the two changed items become commands, with zone index 2 written as SAMT-4.
  EXPECT_EQ(BuildWriteCommands(panel->TakeWriteInput()).commands,
            (std::vector<std::string>{"AT$TZDATA=SAMT-4", "AT$SIM2TCP2=RS485@h:9"}));
}

TEST_F(G27XPanelFile, FileWithoutTheSectionWarnsAndChangesNothing) {
  FillFrom(ReadRecord());
  // Only a G27 section is present, so its Keepalive=99 must not reach the panel, which keeps the
  // read value 30.
  std::ofstream(Path("g27.ini").toStdString()) << "[Network setting G27]\nApn=x\nKeepalive=99\n";
  host.openPath = Path("g27.ini");
  panel->miLoadNetworkSetClick();
  ASSERT_EQ(messages.size(), 1u);
  EXPECT_EQ(messages.back().icon, QMessageBox::Warning);
  EXPECT_EQ(messages.back().caption, U("Внимание"));
  EXPECT_EQ(messages.back().text, U("В файле конфигурации не обнаружены настройки"));
  EXPECT_EQ(panel->eKeepAlive->text(), "30");
  EXPECT_FALSE(panel->AnyChanged());
}

TEST_F(G27XPanelFile, FailedSaveShowsTheErrorAndNoSuccess) {
  FillFrom(ReadRecord());
  // A folder with a subfolder under the chosen name, so the save cannot put a file there.
  ASSERT_TRUE(QDir(dir.path()).mkpath("taken.ini/inside"));
  host.savePath = Path("taken.ini");
  panel->miSaveNetworkSetClick();
  ASSERT_EQ(messages.size(), 1u);
  EXPECT_EQ(messages.back().icon, QMessageBox::Critical);
  EXPECT_EQ(messages.back().caption, U("Ошибка"));
  EXPECT_FALSE(messages.back().text.isEmpty());
}

TEST_F(G27XPanelFile, OneSimModemTakesNothingForTheSecondSim) {
  // The file also holds SIM 2 keys; with SimCount 1 they are ignored, and of the rest only
  // Keepalive 45 differs from the read's 30.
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

// The section as the panel saves it right after reading ReadRecord(), with
// some keys replaced; a value of nullptr leaves the key out. Without the
// saved values (saved false) the file holds only the replaced keys.
std::string FileText(bool saved, const std::map<std::string, const char*>& replaced) {
  // The panel's own saved values after reading ReadRecord(), in the order it writes them.
  std::vector<std::pair<std::string, const char*>> keys = {
      {"DevMode", "Клиент"}, {"Keepalive", "30"}, {"Ctimeout", "15"}, {"TzData", "MSK-3"},
      {"TCPPort1", "6502"}, {"TCPPort2", "6503"}, {"SMSPinFlag", "0"}, {"SMSPin", ""},
      {"Sim1Apn", "internet.mts.ru"}, {"Sim1Login", "mts"}, {"Sim1Password", ""}, {"Sim1Tnet", "tnet.tolva.ru"},
      {"Sim1SNTP", "pool.ntp.org"}, {"Sim1TCP1", "RS232@10.0.0.1:5000"}, {"Sim1TCP2", ""}, {"Sim1TCP3", ""},
      {"Sim1TCP4", ""}, {"Sim1PinFlag", "0"}, {"Sim1Pin", ""},
      {"Sim2Apn", "internet.beeline.ru"}, {"Sim2Login", "beeline"}, {"Sim2Password", ""},
      {"Sim2Tnet", "tnet.tolva.ru"}, {"Sim2SNTP", ""}, {"Sim2TCP1", ""}, {"Sim2TCP2", ""}, {"Sim2TCP3", ""},
      {"Sim2TCP4", ""}, {"Sim2PinFlag", "1"}, {"Sim2Pin", ""}};
  // Unsaved files start empty, so each replaced key is appended in the map's order.
  if (!saved) keys.clear();
  // Known keys are overwritten in place and new ones appended; FileText(false, {{"Keepalive",
  // "45"}}) gives "[Network setting G27X]\nKeepalive=45\n".
  for (const auto& [key, value] : replaced) {
    auto known = std::find_if(keys.begin(), keys.end(), [&](const auto& k) { return k.first == key; });
    if (known == keys.end()) {
      keys.emplace_back(key, value);
    } else {
      known->second = value;
    }
  }
  std::string text = "[Network setting G27X]\n";
  for (const auto& [key, value] : keys) {
    // A nullptr value drops the key from the file altogether.
    if (value != nullptr) text += key + "=" + value + "\n";
  }
  return text;
}

TEST_F(G27XPanelFile, ThePanelAndTheCommandLineTakeTheSameItemsOfAFile) {
  TSettingsG27X twoSims = ReadRecord();
  TSettingsG27X oneSim = ReadRecord();
  oneSim.SimCount = 1;
  oneSim.Sims[1] = TSettingsSim{};
  TSettingsG27X olderFirmware = ReadRecord();
  olderFirmware.Version = "7.2.6.6434";
  olderFirmware.Sims[0].Password = "****";  // this firmware shows a set password as it is

  const std::map<std::string, const char*> secondSimChanged = {
      {"Keepalive", "45"}, {"Sim2Apn", "other.apn"}, {"Sim2TCP3", "RS485@h:7"}};
  // The read already has Sim2PinFlag 1, so only the PIN itself is a change: AT$SIM2PIN=1234 for
  // two SIMs, nothing for one.
  const std::map<std::string, const char*> secondSimPinOn = {{"Sim2PinFlag", "1"}, {"Sim2Pin", "1234"}};
  // The panel and the command line treat this Sim2TCP1 value as invalid, which blocks every write
  // on a two-SIM modem; a one-SIM modem ignores SIM 2, so the keepalive still goes.
  const std::map<std::string, const char*> secondSimInvalid = {{"Keepalive", "45"}, {"Sim2TCP1", "rs232@h:1"}};
  struct Case {
    const char* what;
    std::optional<TSettingsG27X> read;  // none: the panel has not read yet
    bool saved;
    std::map<std::string, const char*> replaced;
    std::vector<std::string> sends;  // empty: no write may go
  };
  const std::vector<Case> cases = {
      {"two SIMs, the file as saved", twoSims, true, {}, {}},
      {"one SIM, a two-SIM modem's file", oneSim, true, {}, {}},
      {"two SIMs take SIM 2's values", twoSims, true, secondSimChanged,
       {"AT$KEEPALIVE=45", "AT$SIM2APN=other.apn", "AT$SIM2TCP3=RS485@h:7"}},
      {"one SIM takes nothing for SIM 2", oneSim, true, secondSimChanged, {"AT$KEEPALIVE=45"}},
      {"two SIMs: SIM 2's PIN goes", twoSims, true, secondSimPinOn, {"AT$SIM2PIN=1234"}},
      {"one SIM: SIM 2's PIN does not", oneSim, true, secondSimPinOn, {}},
      {"two SIMs: an invalid SIM 2 value blocks the write", twoSims, true, secondSimInvalid, {}},
      {"one SIM: SIM 2's invalid value is not taken", oneSim, true, secondSimInvalid, {"AT$KEEPALIVE=45"}},
      {"older firmware: the same items, its password kept", olderFirmware, true,
       {{"Sim1Password", "****"}, {"Sim2Apn", "other.apn"}}, {"AT$SIM2APN=other.apn"}},
      {"before a read every item takes the file", std::nullopt, false,
       {{"Keepalive", "45"}, {"Sim2Apn", "other.apn"}}, {"AT$KEEPALIVE=45", "AT$SIM2APN=other.apn"}},
  };
  const std::string path = Path("case.ini").toStdString();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // trunc rewrites the file for each case so no earlier case's keys remain.
    std::ofstream(path, std::ios::trunc) << FileText(c.saved, c.replaced);

    // The panel: the menu command with the file chosen.
    panel->ResetPanel();
    if (c.read) FillFrom(*c.read);
    messages.clear();
    host.openPath = QString::fromStdString(path);
    panel->miLoadNetworkSetClick();
    // Every case, including the invalid one, must load with exactly one information message.
    ASSERT_EQ(messages.size(), 1u);
    ASSERT_EQ(messages[0].icon, QMessageBox::Information) << messages[0].text.toStdString();
    // No commands are counted when the panel does not allow a write.
    const std::vector<std::string> panelSends =
        panel->CanWrite() ? BuildWriteCommands(panel->TakeWriteInput()).commands : std::vector<std::string>{};

    // The command line: the same file on the same read.
    const LoadResult loaded = LoadNetworkSettings(path);
    ASSERT_EQ(loaded.status, LoadStatus::Loaded);
    // The command line starts from the same read record, or a default-built one when nothing was
    // read.
    const EditResult edits = ApplyTextSettings(c.read.value_or(TSettingsG27X{}), loaded.values, {});
    // The command line's rule: commands only when there is no error and at least one item changed.
    const std::vector<std::string> cliSends = edits.error.empty() && edits.state.AnyChanged()
                                                  ? BuildWriteCommands(edits.input).commands
                                                  : std::vector<std::string>{};

    // Both must mark exactly the same items as changed and as invalid, not just send the same
    // commands.
    EXPECT_EQ(panel->ChangeFlags, edits.state.ChangeFlags);
    EXPECT_EQ(panel->InvalidFlags, edits.state.InvalidFlags);
    EXPECT_EQ(panelSends, c.sends);
    EXPECT_EQ(cliSends, c.sends) << edits.error;
  }
}

}  // namespace
}  // namespace tolva::g27x::test
