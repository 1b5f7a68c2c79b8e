#include "gui/serif_font.h"

#include <QFontDatabase>
#include <QString>
#include <QStringList>

namespace tolva::ui {

namespace {

// A family the font database does not list (Times New Roman is often only a
// fontconfig alias) sends every new size and style of it through a fallback
// search sorting all installed fonts; an installed family is found at once.
QString SerifFamily() {
  static const QString family = [] {
    // The installed families as listed, not hasFamily(): that asks fontconfig
    // to resolve each name as an alias first.
    const QStringList installed = QFontDatabase::families();
    for (const char* name : {"Times New Roman", "Liberation Serif", "Tinos"}) {
      const QString candidate = QString::fromLatin1(name);
      if (installed.contains(candidate, Qt::CaseInsensitive)) return candidate;
    }
    return QStringLiteral("serif");
  }();
  return family;
}

}  // namespace

QFont SerifFont(int pixelSize) {
  QFont font(SerifFamily());
  font.setPixelSize(pixelSize);
  return font;
}

}  // namespace tolva::ui
