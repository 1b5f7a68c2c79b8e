#pragma once
// Texts between the core (UTF-8 std::string) and Qt.

#include <QString>
#include <string>

namespace tolva::g27ui {

inline QString U(const char* text) { return QString::fromUtf8(text); }
inline std::string Std(const QString& text) { return text.toStdString(); }

}  // namespace tolva::g27ui
