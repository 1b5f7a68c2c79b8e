// The reference for the start-up benchmark: the least a Qt Widgets program
// does to put a window on the screen.
#include <QApplication>
#include <QWidget>

#include "gui/quit_when_shown.h"

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  QWidget window;
  window.resize(640, 480);
  tolva::QuitWhenShown::InstallIfAsked(window);
  window.show();
  return app.exec();
}
