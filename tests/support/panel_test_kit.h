#pragma once
// What the modem panels' tests look at alike: the message boxes a panel
// would show, the change and invalid marks as a person sees them, typing.

#include <QApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QMessageBox>
#include <QString>
#include <functional>

#include "gui/change_marks.h"
#include "tests/support/stand_in_window.h"

// A panel test's fixture takes all of it with one using-directive.
namespace tolva::testing::panel_kit {

using TestHost = StandInWindow;

struct Message {
  QMessageBox::Icon icon;
  QString caption;
  QString text;
};

// The marks as they show while the control is enabled; disabled, it looks disabled.
inline bool Marked(const QLabel* label) {
  return label->font().bold() && label->palette().color(QPalette::Active, QPalette::WindowText) == kChangedLabelColour;
}
inline bool PaintedInvalid(const QWidget* field) {
  return field->palette().color(QPalette::Active, QPalette::Base) == kInvalidFieldColour &&
         field->palette().color(QPalette::Active, QPalette::Text) == QColor(Qt::white);
}

inline QString U(const char* text) { return QString::fromUtf8(text); }

inline bool WaitFor(const std::function<bool()>& pred, int timeoutMs) { return RunQtUntil(pred, timeoutMs); }

// Types text into widget key by key, as a user would.
inline void Type(QWidget* widget, const QString& text) {
  for (QChar ch : text) {
    QKeyEvent press(QEvent::KeyPress, 0, Qt::NoModifier, QString(ch));
    QApplication::sendEvent(widget, &press);
    QKeyEvent release(QEvent::KeyRelease, 0, Qt::NoModifier, QString(ch));
    QApplication::sendEvent(widget, &release);
  }
}

}  // namespace tolva::testing::panel_kit
