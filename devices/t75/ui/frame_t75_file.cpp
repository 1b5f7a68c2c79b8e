// TFrameT75: the network settings in a settings file, and restoring what was read.

#include "devices/t75/settings_file_t75.h"
#include "devices/t75/ui/frame_t75.h"
#include "gui/settings_file_menu.h"
#include "gui/widget_text.h"

namespace tolva {

using namespace t75;

namespace {
using ui::S;
using ui::SelectedText;
}  // namespace

NetworkFileValues TFrameT75::NetworkValues() const {
  NetworkFileValues v;
  v.mode = SelectedText(cbModeT75);
  v.band = SelectedText(cbChannelT75);
  v.power = std::to_string(ePowerT75->value());
  v.accessKey = S(eAccessKeyT75->text());
  return v;
}

void TFrameT75::miSaveNetworkSetT75Click() {
  SaveSettingsFile(host_, ShowMessageBox,
                   [this](const std::string& path) { return SaveNetworkSettings(path, NetworkValues()); });
}

void TFrameT75::LoadNetworkValues(const NetworkFileValues& values) {
  // The rules are the command line's too; here they set the controls, whose handlers mark the changes.
  const LoadedControls loaded = ControlsFromFile(values);
  if (loaded.modeIndex) cbModeT75->setCurrentIndex(*loaded.modeIndex);
  cbModeT75Change();
  cbChannelT75->setCurrentIndex(loaded.bandIndex);
  cbChannelT75Change();
  if (loaded.power) SetPower(*loaded.power);
  SetKeyText(loaded.accessKey);
  if (eAccessKeyT75->text() != ui::Q(loaded.accessKey)) {
    // Longer than the field holds: the key as written is what would count, and it is invalid.
    ChangeKey(loaded.accessKey);
    ShowKeyState();
    UpdateWriteButton();
  }
}

void TFrameT75::miLoadNetworkSetT75Click() {
  LoadSettingsFile(host_, ShowMessageBox, &LoadNetworkSettings,
                   [this](const NetworkFileValues& values) { LoadNetworkValues(values); });
}

void TFrameT75::miPrevNetworkSetT75Click() {
  FillPanel();
  UnmarkNetworkLabels();
  ModeChanged = false;
  BandChanged = false;
  PowerChanged = false;
  KeyChanged = false;
  EditedSettings.Mode.clear();
  EditedSettings.Band = -1;
  EditedSettings.Power = 0;
  EditedSettings.NetKey.clear();
  UpdateWriteButton();
}

}  // namespace tolva
