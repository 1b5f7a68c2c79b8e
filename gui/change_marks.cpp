#include "gui/change_marks.h"

#include <QApplication>

namespace tolva {

void MarkChanged(QLabel* label, bool changed) {
  QPalette palette = label->palette();
  palette.setColor(QPalette::WindowText,
                   changed ? kChangedLabelColour : QApplication::palette(label).color(QPalette::WindowText));
  label->setPalette(palette);
  QFont font = label->font();
  font.setBold(changed);
  label->setFont(font);
}

void MarkInvalid(QLineEdit* edit, bool invalid) {
  const QPalette standard = QApplication::palette(edit);
  QPalette palette = edit->palette();
  palette.setColor(QPalette::Base, invalid ? kInvalidFieldColour : standard.color(QPalette::Base));
  palette.setColor(QPalette::Text, invalid ? QColor(Qt::white) : standard.color(QPalette::Text));
  edit->setPalette(palette);
}

}  // namespace tolva
