// tolva-setup: the set-up utility's window.
#include <QApplication>

#include "app/main_window.h"
#include "gui/deferred_icon_style.h"
#include "gui/quit_when_shown.h"
#include "gui/serif_font.h"
#include "gui/standard_texts.h"

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  // The title comes from the window's shared constant, so caption and application name agree.
  QApplication::setApplicationName(QString::fromUtf8(tolva::kApplicationTitle));
  tolva::InstallRussianStandardTexts(app);
  // Style and font are set before the window is built, so its widgets start with them.
  QApplication::setStyle(new tolva::ui::DeferredIconStyle);
  QApplication::setFont(tolva::ui::SerifFont(13));
  tolva::TForm1 window;
  tolva::QuitWhenShown::InstallIfAsked(window);
  window.show();
  return app.exec();
}
