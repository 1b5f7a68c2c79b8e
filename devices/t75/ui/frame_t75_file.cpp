// TFrameT75: the network settings in a settings file, and restoring what was read.

#include "devices/t75/settings_file_t75.h"
#include "devices/t75/ui/frame_t75.h"
#include "gui/widget_text.h"

namespace tolva {

using namespace t75;

namespace {
using ui::S;
using ui::U;
std::string SelectedText(const QComboBox* list) {
  return list->currentIndex() >= 0 ? S(list->currentText()) : std::string();
}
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
  const QString path = host_.AskSaveSettingsFile();
  if (path.isEmpty()) return;
  const std::string error = SaveNetworkSettings(S(path), NetworkValues());
  if (!error.empty()) {
    ShowMessageBox(QMessageBox::Critical, U("Ошибка"), ui::Q(error));
    return;
  }
  ShowMessageBox(QMessageBox::Information, U("Информация"), U("Настройки успешно сохранены!"));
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
  const QString path = host_.AskOpenSettingsFile();
  if (path.isEmpty()) return;
  const LoadResult loaded = LoadNetworkSettings(S(path));
  switch (loaded.status) {
    case LoadStatus::Failed:
      ShowMessageBox(QMessageBox::Critical, U("Ошибка"), ui::Q(loaded.error));
      return;
    case LoadStatus::NoSection:
      ShowMessageBox(QMessageBox::Warning, U("Внимание"), U("В файле конфигурации не обнаружены настройки"));
      return;
    case LoadStatus::Loaded:
      LoadNetworkValues(loaded.values);
      ShowMessageBox(QMessageBox::Information, U("Информация"), U("Настройки успешно загружены!"));
      return;
  }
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
