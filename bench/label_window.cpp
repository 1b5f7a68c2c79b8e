// A second reference for the start-up benchmark: the minimal window with one
// line of text, so that it pays what any window showing text pays (the font
// configuration, the font database, one face, shaping and glyphs), which the
// minimal window, painting no text, never does.
#include <QApplication>
#include <QLabel>
#include <QWidget>

#include "gui/quit_when_shown.h"

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  QWidget window;
  QLabel line(QString::fromUtf8("Сом-порт: не выбран"), &window);
  line.move(10, 10);
  window.resize(640, 480);
  tolva::QuitWhenShown::InstallIfAsked(window);
  window.show();
  return app.exec();
}
