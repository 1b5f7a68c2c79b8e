#pragma once
// For start-up measurements: ends the program once a window has first been
// painted (mapped and drawn), when TOLVA_QUIT_WHEN_SHOWN is set.

#include <QCoreApplication>
#include <QEvent>
#include <QObject>
#include <QTimer>
#include <QWidget>
#include <cstdlib>

namespace tolva {

class QuitWhenShown : public QObject {
 public:
  static void InstallIfAsked(QWidget& window) {
    if (std::getenv("TOLVA_QUIT_WHEN_SHOWN") != nullptr) window.installEventFilter(new QuitWhenShown(&window));
  }

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (event->type() == QEvent::Paint && !quitting_) {
      quitting_ = true;
      QTimer::singleShot(0, QCoreApplication::instance(), &QCoreApplication::quit);
    }
    return QObject::eventFilter(watched, event);
  }

 private:
  explicit QuitWhenShown(QObject* parent) : QObject(parent) {}
  bool quitting_ = false;
};

}  // namespace tolva
