/*
 * Runs the save and load settings-file commands. Each asks the host for a path, stops quietly when
 * the path is empty, and passes the path as UTF-8 to the supplied callback. Saving treats a
 * non-empty returned string as error text. Loading maps each IniLoadStatus to an error, warning or
 * success message box.
 */
#include "gui/settings_file_menu.h"

#include "gui/widget_text.h"

namespace tolva {

using ui::S;
using ui::U;

void SaveSettingsFile(PanelHost& host, const MessageBoxShow& show,
                      const std::function<std::string(const std::string& path)>& save) {
  const QString path = host.AskSaveSettingsFile();
  if (path.isEmpty()) return;
  const std::string error = save(S(path));
  if (!error.empty()) {
    show(QMessageBox::Critical, U("Ошибка"), ui::Q(error));
    return;
  }
  show(QMessageBox::Information, U("Информация"), U("Настройки успешно сохранены!"));
}

void LoadSettingsFile(PanelHost& host, const MessageBoxShow& show,
                      const std::function<SettingsFileLoad(const std::string& path)>& load) {
  const QString path = host.AskOpenSettingsFile();
  if (path.isEmpty()) return;
  const SettingsFileLoad loaded = load(S(path));
  // Every enumerator returns inside its case; the switch lists all three statuses and has no
  // default branch.
  switch (loaded.status) {
    case IniLoadStatus::Failed:
      show(QMessageBox::Critical, U("Ошибка"), ui::Q(loaded.error));
      return;
    case IniLoadStatus::NoSection:
      show(QMessageBox::Warning, U("Внимание"), U("В файле конфигурации не обнаружены настройки"));
      return;
    case IniLoadStatus::Loaded:
      show(QMessageBox::Information, U("Информация"), U("Настройки успешно загружены!"));
      return;
  }
}

}  // namespace tolva
