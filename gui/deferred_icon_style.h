#pragma once
// The application's style, with the menu bar's overflow button given its
// picture only when that button is first drawn. Qt reads that picture from a
// file, and its first picture read from a file loads every image-format
// plugin; the window sizes itself to its menus, so the button hardly ever
// shows.

#include <QProxyStyle>

namespace tolva::ui {

class DeferredIconStyle : public QProxyStyle {
 public:
  QIcon standardIcon(StandardPixmap which, const QStyleOption* option = nullptr,
                     const QWidget* widget = nullptr) const override;
};

}  // namespace tolva::ui
