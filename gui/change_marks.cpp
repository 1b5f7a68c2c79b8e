#include "gui/change_marks.h"

#include <QApplication>
#include <QFontMetrics>

namespace tolva {

namespace {

// A mark colours the enabled look only: a disabled control keeps the style's
// disabled colours, so it never looks as if it took typing.
void SetEnabledColour(QPalette& palette, const QPalette& standard, QPalette::ColorRole role, bool marked,
                      const QColor& mark) {
  for (const QPalette::ColorGroup group : {QPalette::Active, QPalette::Inactive}) {
    palette.setColor(group, role, marked ? mark : standard.color(group, role));
  }
  palette.setColor(QPalette::Disabled, role, standard.color(QPalette::Disabled, role));
}

}  // namespace

void MarkChanged(QLabel* label, bool changed) {
  // The label keeps room for its bold caption from the first call on, so a
  // mark never widens it and never pushes the control beside it.
  QFont bold = label->font();
  bold.setBold(true);
  const int boldWidth = QFontMetrics(bold).size(0, label->text()).width() + 2 * label->margin();
  if (boldWidth > label->minimumWidth()) label->setMinimumWidth(boldWidth);

  QPalette palette = label->palette();
  SetEnabledColour(palette, QApplication::palette(label), QPalette::WindowText, changed, kChangedLabelColour);
  label->setPalette(palette);
  QFont font = label->font();
  font.setBold(changed);
  label->setFont(font);
}

void MarkInvalid(QLineEdit* edit, bool invalid) {
  const QPalette standard = QApplication::palette(edit);
  QPalette palette = edit->palette();
  SetEnabledColour(palette, standard, QPalette::Base, invalid, kInvalidFieldColour);
  SetEnabledColour(palette, standard, QPalette::Text, invalid, QColor(Qt::white));
  edit->setPalette(palette);
}

void MarkInvalid(QComboBox* list, bool invalid) {
  const QPalette standard = QApplication::palette(list);
  QPalette palette = list->palette();
  for (const QPalette::ColorRole role : {QPalette::Base, QPalette::Button}) {
    SetEnabledColour(palette, standard, role, invalid, kInvalidFieldColour);
  }
  for (const QPalette::ColorRole role : {QPalette::Text, QPalette::ButtonText}) {
    SetEnabledColour(palette, standard, role, invalid, QColor(Qt::white));
  }
  list->setPalette(palette);
}

}  // namespace tolva
