// One table of settings files, each loaded into the panel and taken the way
// tolva-cli takes it (the file's values, then the panel's rules on the read):
// both must agree on whether a write may go and, if so, on what it sends.

#include <QTemporaryDir>
#include <fstream>
#include <map>
#include <string>
#include <vector>

#include "devices/g27/edits_g27.h"
#include "panel_fixture.h"

namespace tolva::g27::test {
namespace {

// The section as the panel saves it for G27Record(), with some keys replaced;
// a value of nullptr leaves the key out.
std::string FileText(const std::map<std::string, const char*>& replaced) {
  // The keys in the order they are written. A replacement overrides the default, and nullptr drops
  // the line, so {"eServer", nullptr} leaves the server key out entirely.
  std::vector<std::pair<std::string, const char*>> keys = {
      {"Apn", "TOLVA.DV"}, {"TCPPort", "6502"},   {"eServer", "195.012.034.056"}, {"Password", "gdata"},
      {"Login", "gdata"},  {"Keepalive", "30"},   {"Timeout", "10"},              {"Inittime", "100"},
      {"Wpwrup", "200"},   {"Pwrdntime", "300"},  {"DevMode", "клиент"},          {"Activeport", "1"},
      {"SMS", "0"},        {"SMSPin", ""},        {"SIM", "0"},                   {"SIMPin", ""},
      {"Monitor", "0"}};
  std::string text = "[Network setting G27]\n";
  for (auto& [key, value] : keys) {
    const auto other = replaced.find(key);
    if (other != replaced.end()) value = other->second;
    if (value != nullptr) text += key + "=" + value + "\n";
  }
  return text;
}

// Reduces BuildWriteCommands to its command strings, so the panel's and the command line's writes
// can be compared as plain lists.
std::vector<std::string> CommandTexts(const WriteInput& input, int bannerCode) {
  std::vector<std::string> texts;
  for (const WriteCommand& command : BuildWriteCommands(input, bannerCode)) texts.push_back(command.command);
  return texts;
}

class G27FileRule : public G27Panel {
 protected:
  QTemporaryDir dir_;
};

// Each case gives the menu model, the banner code, the file's replaced keys, whether a write may
// go, and Device2 (8 unless set). A Device2 of 0 is the port-2-without-meter case.
TEST_F(G27FileRule, ThePanelAndTheCommandLineTakeAFileAlike) {
  struct Case {
    const char* what;
    Model model;
    int bannerCode;
    std::map<std::string, const char*> replaced;
    bool writes;  // whether a write goes at all (the same for both)
    int device2 = 8;
  };
  const Case cases[] = {
      {"as read: nothing to write", Model::G27, banner::kG27, {}, false},
      {"a new APN", Model::G27, banner::kG27, {{"Apn", "internet"}}, true},
      {"the modem mode disables the later fields", Model::G27, banner::kG27,
       {{"DevMode", "модем"}, {"Apn", "internet"}, {"SIM", "1"}, {"SIMPin", "4711"}}, true},
      {"a mode the list lacks keeps the read's; the APN still goes", Model::G27, banner::kG27,
       {{"DevMode", "Сервер"}, {"Apn", "internet"}}, true},
      {"tolvaNet disables the active port", Model::G27, banner::kG27,
       {{"DevMode", "tolvaNet"}, {"Activeport", "2"}}, true},
      {"an active port the G27's list lacks is not taken", Model::G27, banner::kG27, {{"Activeport", "RS485"}},
       false},
      {"the H48's own active-port item", Model::H48, banner::kH48, {{"Activeport", "RS485"}}, true},
      {"the power times are written on the H48 only", Model::H48, banner::kH48, {{"Wpwrup", "250"}}, true},
      {"the power times are not taken on the G27", Model::G27, banner::kG27, {{"Wpwrup", "250"}}, false},
      {"the SIM PIN switched on", Model::G27, banner::kG27, {{"SIM", "1"}, {"SIMPin", "4711"}}, true},
      {"a SIM PIN box on without a PIN", Model::G27, banner::kG27, {{"SIM", "yes"}}, false},
      {"an invalid keep-alive", Model::G27, banner::kG27, {{"Keepalive", "abc"}, {"Apn", "internet"}}, false},
      {"a missing server reads as empty, which is refused", Model::G27, banner::kG27,
       {{"eServer", nullptr}, {"Apn", "internet"}}, false},
      {"only an APN: the server is missing, nothing goes", Model::G27, banner::kG27,
       {{"TCPPort", nullptr}, {"eServer", nullptr}, {"Password", nullptr}, {"Login", nullptr},
        {"Keepalive", nullptr}, {"Timeout", nullptr}, {"DevMode", nullptr}, {"Activeport", nullptr},
        {"SMS", nullptr}, {"SIM", nullptr}, {"Monitor", nullptr}, {"Apn", "internet"}},
       false},
      {"the G27's port 2 without a meter refuses the write", Model::G27, banner::kG27, {{"Apn", "internet"}}, false,
       0},
      {"the H48 needs no meter on port 2", Model::H48, banner::kH48, {{"Apn", "internet"}}, true, 0},
  };
  // One file path is reused and truncated for each case, so no case sees another's keys.
  const std::string path = (dir_.path() + "/case.ini").toStdString();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::ofstream(path, std::ios::trunc) << FileText(c.replaced);
    // The record's power times and Monitor match FileText's defaults, so an unchanged file yields
    // no change. H48 records get ActPort "1" so that the RS485 item counts as a change there.
    TSettingsG27 record = G27Record();
    record.Device2 = c.device2;
    record.WPwrUp = "200";
    record.InitTime = "100";
    record.PwrDnTime = "300";
    record.Monitor = "0";
    if (c.bannerCode == banner::kH48) record.ActPort = "1";

    // The panel: the menu command with the file chosen.
    FillFrom(c.model, c.bannerCode, record);
    messages.clear();
    host.openPath = QString::fromStdString(path);
    // The load must show exactly one Information message. The panel then allows a write only if
    // its write button is enabled, and its commands come from TakeWriteInput.
    panel->miLoadNetworkSetG27Click();
    ASSERT_EQ(messages.size(), 1u);
    ASSERT_EQ(messages[0].icon, QMessageBox::Information) << messages[0].text.toStdString();
    const bool panelWrites = panel->bWriteSetG27->isEnabled();
    const std::vector<std::string> panelSends =
        panelWrites ? CommandTexts(panel->TakeWriteInput(), c.bannerCode) : std::vector<std::string>{};

    // The command line: the same file on the same read.
    const LoadResult loaded = LoadNetworkSettings(path);
    ASSERT_EQ(loaded.status, LoadStatus::Loaded);
    // The command-line path turns the loaded values into text settings and applies them to the
    // same record. It writes only with no error, at least one change, and no port left without a
    // meter.
    const EditResult edits = ApplyTextSettings(
        record, c.bannerCode, 1, TextSettingsFromFile(loaded.values, c.bannerCode, 1, record.DevMode));
    const bool cliWrites =
        edits.error.empty() && AnyChange(edits.input) && PortWithoutMeter(c.model, edits.input) == 0;
    const std::vector<std::string> cliSends =
        cliWrites ? CommandTexts(edits.input, c.bannerCode) : std::vector<std::string>{};

    // Both paths must agree with the expected outcome and send the same commands; when neither
    // writes, both lists are empty.
    EXPECT_EQ(panelWrites, c.writes) << edits.error;
    EXPECT_EQ(cliWrites, c.writes) << edits.error;
    EXPECT_EQ(panelSends, cliSends);
  }
}

}  // namespace
}  // namespace tolva::g27::test
