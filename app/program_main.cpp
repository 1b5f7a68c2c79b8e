// tolva-setup: the set-up utility's window.
#include <QApplication>
#include <QFont>

#include "app/main_window.h"
#include "gui/quit_when_shown.h"
#include "gui/standard_texts.h"

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  QApplication::setApplicationName(QString::fromUtf8(tolva::kApplicationTitle));
  tolva::InstallRussianStandardTexts(app);
  // Times New Roman where it exists; a metric-compatible serif stands in elsewhere.
  QFont::insertSubstitutions(QStringLiteral("Times New Roman"),
                             {QStringLiteral("Liberation Serif"), QStringLiteral("Tinos"), QStringLiteral("serif")});
  QFont font(QStringLiteral("Times New Roman"));
  font.setPixelSize(13);
  QApplication::setFont(font);
  tolva::TForm1 window;
  tolva::QuitWhenShown::InstallIfAsked(window);
  window.show();
  return app.exec();
}
