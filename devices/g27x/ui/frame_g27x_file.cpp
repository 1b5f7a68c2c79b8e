// TFrameG27X: the network settings in a settings file. Which values a file
// changes, and on which items of the modem as read, is the family's rule
// (shared with tolva-cli); here they go into the controls, whose handlers mark
// them as a user's typing would.

#include "devices/g27x/ui/frame_g27x.h"
#include "gui/settings_file_menu.h"
#include "gui/widget_text.h"

namespace tolva {

using namespace g27x;

namespace {
using ui::S;
using ui::SelectedText;
}  // namespace

// Reads the controls as they are shown now, not the stored settings. The zone is stored as its
// POSIX string, or empty when no row is picked. The TCP ports are stored as decimal text, and SIM
// 1 goes into sims[0].
NetworkFileValues TFrameG27X::NetworkValues() const {
  NetworkFileValues v;
  v.devMode = SelectedText(sDevMode);
  v.keepAlive = S(eKeepAlive->text());
  v.ctimeout = S(eCtimeout->text());
  const int zone = sTzdata->currentIndex();
  v.tzData = zone >= 0 && zone < static_cast<int>(TimeZones().size()) ? TimeZones()[zone].posix : "";
  v.tcpPort1 = std::to_string(eTcpPort1->value());
  v.tcpPort2 = std::to_string(eTcpPort2->value());
  v.smsPinOn = flSmsPin->isChecked();
  v.smsPin = S(eSmsPin->text());
  for (int n : {1, 2}) {
    const G27XSimControls& sim = n == 1 ? sim1 : sim2;
    SimFileValues& card = v.sims[n - 1];
    card.apn = S(sim.edits[kSimApn]->text());
    card.login = S(sim.edits[kSimLogin]->text());
    card.password = S(sim.edits[kSimPassword]->text());
    card.tnet = S(sim.edits[kSimTnet]->text());
    card.sntp = S(sim.edits[kSimSntp]->text());
    for (int i = 0; i < 4; ++i) card.tcp[i] = S(sim.edits[kSimTcp1 + i]->text());
    card.pinOn = sim.pinSwitch->isChecked();
    card.pin = S(sim.edits[kSimPin]->text());
  }
  return v;
}

// SaveSettingsFile picks the path and reports through ShowMessageBox; the callback writes the
// values gathered at that moment.
void TFrameG27X::miSaveNetworkSetClick() {
  SaveSettingsFile(host_, ShowMessageBox,
                   [this](const std::string& path) { return SaveNetworkSettings(path, NetworkValues()); });
}

// Only items the application holds a value for are touched. Lists are set and then their handler
// is called, since activated does not fire here. Texts, switches and spins go through the Set
// helpers, so they are marked just as a user's typing would mark them.
void TFrameG27X::LoadNetworkValues(const FileApplication& file) {
  if (file.devModeIndex) {
    sDevMode->setCurrentIndex(*file.devModeIndex);
    sDevModeChange();
  }
  if (file.keepAlive) SetText(eKeepAlive, *file.keepAlive);
  if (file.ctimeout) SetText(eCtimeout, *file.ctimeout);
  if (file.timeZoneRow) {
    sTzdata->setCurrentIndex(*file.timeZoneRow);
    sTzdataChange();
  }
  for (int port : {1, 2}) {
    if (file.tcpPorts[port - 1]) SetSpin(port == 1 ? eTcpPort1 : eTcpPort2, *file.tcpPorts[port - 1]);
  }
  if (file.smsPin) {
    // The switch is set before the text, so the last PIN handler call sees both new values.
    SetChecked(flSmsPin, file.smsPin->on);
    SetText(eSmsPin, file.smsPin->text);
  }
  for (int n : {1, 2}) {
    G27XSimControls& sim = Sim(n);
    const FileApplication::Sim& values = file.sims[n - 1];
    // Runs from the access point up to, but not including, the PIN; the PIN goes with its switch
    // below.
    for (int item = kSimApn; item < kSimPin; ++item) {
      if (values.texts[item]) SetText(sim.edits[item], *values.texts[item]);
    }
    if (values.pin) {
      SetChecked(sim.pinSwitch, values.pin->on);
      SetText(sim.edits[kSimPin], values.pin->text);
    }
  }
}

// The file's values are weighed against CurrentSettings, the values as read, by ApplicationOfFile
// before any control changes.
void TFrameG27X::miLoadNetworkSetClick() {
  LoadSettingsFile(host_, ShowMessageBox, &LoadNetworkSettings,
                   [this](const NetworkFileValues& values) { LoadNetworkValues(ApplicationOfFile(values, CurrentSettings)); });
}

}  // namespace tolva
