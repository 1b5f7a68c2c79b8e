#pragma once
// The panels' menu commands that save and load their network settings in a
// settings file: the window's file dialog, the file's saving or reading, and
// the message that ends each. A family gives only its section's values.

#include <QMessageBox>
#include <QString>
#include <functional>
#include <string>

#include "core/settings/ini_section_file.h"
#include "gui/panel_host.h"

namespace tolva {

using MessageBoxShow = std::function<void(QMessageBox::Icon, const QString& caption, const QString& text)>;

// save(path): "" when saved, otherwise the error's text.
void SaveSettingsFile(PanelHost& host, const MessageBoxShow& show,
                      const std::function<std::string(const std::string& path)>& save);

struct SettingsFileLoad {
  IniLoadStatus status = IniLoadStatus::Failed;
  std::string error;
};
// load(path) reads the file and, when its section is there, applies it to the panel.
void LoadSettingsFile(PanelHost& host, const MessageBoxShow& show,
                      const std::function<SettingsFileLoad(const std::string& path)>& load);

template <class Values, class Apply>
void LoadSettingsFile(PanelHost& host, const MessageBoxShow& show,
                      IniLoadResult<Values> (*read)(const std::string& path), Apply apply) {
  LoadSettingsFile(host, show, [&](const std::string& path) {
    const IniLoadResult<Values> loaded = read(path);
    if (loaded.status == IniLoadStatus::Loaded) apply(loaded.values);
    return SettingsFileLoad{loaded.status, loaded.error};
  });
}

}  // namespace tolva
