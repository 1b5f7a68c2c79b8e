#pragma once
// The change marks of the settings panels: a changed value's label green and
// bold, an invalid value's edit red with white text.

#include <QColor>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>

namespace tolva {

inline const QColor kChangedLabelColour(0, 125, 0);
inline const QColor kInvalidFieldColour(255, 62, 62);

void MarkChanged(QLabel* label, bool changed);
void MarkInvalid(QLineEdit* edit, bool invalid);
// A list painted as MarkInvalid paints an edit.
void MarkInvalid(QComboBox* list, bool invalid);

}  // namespace tolva
