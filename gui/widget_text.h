#pragma once
// Small helpers the panels share: UTF-8 texts, naming a control as it is
// created, and the panels' font.

#include <QComboBox>
#include <QFont>
#include <QString>
#include <QWidget>
#include <string>

#include "gui/serif_font.h"

namespace tolva::ui {

inline QString U(const char* text) { return QString::fromUtf8(text); }
inline QString Q(const std::string& text) { return QString::fromStdString(text); }
inline std::string S(const QString& text) { return text.toUtf8().toStdString(); }
// A list's chosen item's text, "" without a selection.
inline std::string SelectedText(const QComboBox* list) {
  return list->currentIndex() >= 0 ? S(list->currentText()) : std::string();
}

// Gives a new control its name (tests find controls by it).
template <typename T>
T* Named(T* widget, const char* name) {
  widget->setObjectName(QString::fromUtf8(name));
  return widget;
}

// The panels' font: Times New Roman (or its metric stand-in), 13 pixels.
inline void SetPanelFont(QWidget* widget) { widget->setFont(SerifFont(13)); }

}  // namespace tolva::ui
