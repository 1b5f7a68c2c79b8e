#pragma once
// Texts between the core (UTF-8 std::string) and Qt.

#include <QString>
#include <string>

#include "gui/widget_text.h"

namespace tolva::g27ui {

using ui::U;
inline std::string Std(const QString& text) { return text.toStdString(); }

}  // namespace tolva::g27ui
