// TFrameG27: the network settings in a settings file.

#include "devices/g27/ui/frame_g27.h"

#include <string>

#include "devices/g27/edits_g27.h"
#include "gui/settings_file_menu.h"
#include "gui/widget_text.h"

namespace tolva {

using namespace g27;

namespace {
using ui::S;
using ui::SelectedText;
}  // namespace

NetworkFileValues TFrameG27::NetworkValues() const {
  NetworkFileValues v;
  v.apn = S(eApnG27->text());
  v.tcpPort = S(eTCPportG27->text());
  v.server = S(eServer1G27->text());
  v.password = S(ePasswordG27->text());
  v.login = S(eLoginG27->text());
  v.keepAlive = S(eKeepaliveG27->text());
  v.timeout = S(eCTimeountG27->text());
  v.initTime = S(eInittimeG27->text());
  v.wPwrUp = S(eWpwrupG27->text());
  v.pwrDnTime = S(ePwrdntimeG27->text());
  v.devMode = SelectedText(cbDevmodeG27);
  v.activePort = SelectedText(cbActiveportG27);
  v.sms = cbOnOffSmspinG27->isChecked();
  v.smsPin = S(eSmspinG27->text());
  v.sim = cbOnOffSimpinG27->isChecked();
  v.simPin = S(eSimpinG27->text());
  v.monitor = cbOnOffMonitorG27->isChecked();
  return v;
}

void TFrameG27::miSaveNetworkSetG27Click() {
  SaveSettingsFile(host_, ShowMessageBox,
                   [this](const std::string& path) { return SaveNetworkSettings(path, NetworkValues()); });
}

void TFrameG27::LoadNetworkValues(const NetworkFileValues& v) {
  // Which values are taken, and the mode first, is the same rule tolva-cli
  // applies; the panel only shows what it took, and each control's change
  // handler marks and checks it as if typed.
  const int modeIndex = cbDevmodeG27->currentIndex();
  const TextSettings taken =
      TextSettingsFromFile(v, DetectedModel(), FirmwareState, modeIndex >= 0 ? std::to_string(modeIndex) : "");
  const auto value = [&taken](const char* key) -> const std::string* {
    const auto found = taken.find(key);
    return found == taken.end() ? nullptr : &found->second;
  };
  if (const std::string* mode = value("DevMode")) {
    cbDevmodeG27->setCurrentIndex(std::stoi(*mode));
    cbDevmodeG27Change();
  }
  const std::pair<QLineEdit*, const char*> fields[] = {
      {eApnG27, "Apn"},           {eTCPportG27, "TcpPort"},    {eServer1G27, "Server"},
      {ePasswordG27, "Password"}, {eLoginG27, "Login"},        {eKeepaliveG27, "KeepAlive"},
      {eCTimeountG27, "CTimeout"}, {eInittimeG27, "InitTime"}, {eWpwrupG27, "WPwrUp"},
      {ePwrdntimeG27, "PwrDnTime"}};
  for (const auto& [edit, key] : fields) {
    if (const std::string* text = value(key)) SetText(edit, *text);
  }
  if (const std::string* port = value("ActPort")) {
    cbActiveportG27->setCurrentIndex(std::stoi(*port) - 1);
    cbActiveportG27Change();
  }
  // A PIN switched off still shows the file's PIN text, as typed into the panel.
  if (value("SmsPin") != nullptr) {
    SetChecked(cbOnOffSmspinG27, v.sms);
    SetText(eSmspinG27, v.smsPin);
  }
  if (value("SimPin") != nullptr) {
    SetChecked(cbOnOffSimpinG27, v.sim);
    SetText(eSimpinG27, v.simPin);
  }
  if (const std::string* monitor = value("Monitor")) SetChecked(cbOnOffMonitorG27, *monitor == "1");
}

void TFrameG27::miLoadNetworkSetG27Click() {
  LoadSettingsFile(host_, ShowMessageBox, &LoadNetworkSettings,
                   [this](const NetworkFileValues& values) { LoadNetworkValues(values); });
}

}  // namespace tolva
