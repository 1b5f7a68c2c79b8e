#pragma once
// What the modem panels' tests look at alike: the message boxes a panel
// would show, the change and invalid marks as a person sees them, typing.

#include <QApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QMessageBox>
#include <QString>
#include <functional>
#include <string>
#include <vector>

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

// The controls under root that are disabled but do not show the style's
// disabled colours (a mark painted into every colour group looks enabled).
inline std::vector<std::string> DisabledLookingEnabled(const QWidget* root) {
  std::vector<std::string> found;
  for (const QWidget* widget : root->findChildren<QWidget*>()) {
    if (widget->isEnabled()) continue;
    const QPalette standard = QApplication::palette(widget);
    for (const QPalette::ColorRole role :
         {QPalette::Base, QPalette::Text, QPalette::WindowText, QPalette::Button, QPalette::ButtonText}) {
      if (widget->palette().color(QPalette::Disabled, role) != standard.color(QPalette::Disabled, role)) {
        found.push_back(widget->objectName().toStdString());
        break;
      }
    }
  }
  return found;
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
