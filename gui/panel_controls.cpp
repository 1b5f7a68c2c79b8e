/*
 * Builds the named widgets the modem panels share and a few helpers that adjust them after
 * creation. Caption, Edit, List and Box each create a widget under parent and pass it through
 * Named, so the name is set before the caller sees it. FormRows lays captions and fields into a
 * grid row by row. ItaliciseNewList briefly hangs a filter on a list to hold back one font event,
 * and HideAsPins gives several edits one shared star-drawing proxy style.
 */
#include "gui/panel_controls.h"

#include <QEvent>
#include <QPainter>
#include <QProxyStyle>

#include "gui/widget_text.h"

namespace tolva::ui {

namespace {

// Answers only the password-character hint, with '*'; every other hint goes to the proxy's base
// style, so the PIN edits keep the rest of their look.
class StarPasswordStyle : public QProxyStyle {
 public:
  int styleHint(StyleHint hint, const QStyleOption* option, const QWidget* widget,
                QStyleHintReturn* data) const override {
    if (hint == SH_LineEdit_PasswordCharacter) return '*';
    return QProxyStyle::styleHint(hint, option, widget, data);
  }
};

class HoldFontChange : public QObject {
 protected:
  // Swallows every FontChange event and lets all other events through, so the watched list never
  // reacts to its new font.
  bool eventFilter(QObject*, QEvent* event) override { return event->type() == QEvent::FontChange; }
};

}  // namespace

// With extra, the field and extra each take one cell, in columns 1 and 2; without it, the field
// spans fieldColumns_ from column 1. For example, with fieldColumns 2 on row 1 the label goes to
// (1,0) and the field fills (1,1) and (1,2). The row advances in both cases.
void FormRows::operator()(QLabel* label, QWidget* field, QWidget* extra) {
  grid_->addWidget(label, row_, 0);
  if (extra) {
    grid_->addWidget(field, row_, 1);
    grid_->addWidget(extra, row_, 2);
  } else {
    grid_->addWidget(field, row_, 1, 1, fieldColumns_);
  }
  ++row_;
}

QLabel* Caption(const std::string& name, const char* text, QWidget* parent) {
  return Named(new QLabel(U(text), parent), name.c_str());
}

QLineEdit* Edit(const std::string& name, int maxLength, QWidget* parent) {
  auto* edit = Named(new QLineEdit(parent), name.c_str());
  edit->setMaxLength(maxLength);
  return edit;
}

QComboBox* List(const std::string& name, std::initializer_list<const char*> items, QWidget* parent) {
  auto* list = Named(new QComboBox(parent), name.c_str());
  for (const char* item : items) list->addItem(U(item));
  // Index -1 leaves nothing chosen, so currentIndex stays negative until code or the user picks an
  // item.
  list->setCurrentIndex(-1);
  return list;
}

void ItaliciseNewList(QComboBox* list) {
  QFont italic = list->font();
  italic.setItalic(true);
  // The list's own answer (building the popup, forgetting its measured size)
  // is held back; a popup already built still takes the face from the list.
  HoldFontChange hold;
  // The filter is installed only around setFont, so the FontChange that call sends is the only
  // event held back.
  list->installEventFilter(&hold);
  list->setFont(italic);
  list->removeEventFilter(&hold);
  // Because the list's own reaction was skipped, a new size hint and a repaint are requested here
  // so the italic face is measured and drawn.
  list->updateGeometry();
  list->update();
}

QLabel* BoxTitle(const std::string& name, const char* text, QWidget* parent) {
  QLabel* title = Caption(name, text, parent);
  QFont font = title->font();
  // A fixed size of 16 pixels, whatever the panel's font size.
  font.setPixelSize(16);
  font.setItalic(true);
  font.setUnderline(true);
  title->setFont(font);
  return title;
}

QFrame* Box(const std::string& name, QWidget* parent) {
  auto* box = Named(new QFrame(parent), name.c_str());
  box->setFrameShape(QFrame::StyledPanel);
  return box;
}

QPixmap MenuPicture() {
  // A transparent 20 by 20 pixmap with three 2-pixel lines from x 3 to x 17, at y 5, 10 and 15.
  QPixmap picture(20, 20);
  picture.fill(Qt::transparent);
  QPainter painter(&picture);
  painter.setPen(QPen(QColor(60, 60, 60), 2));
  for (int y : {5, 10, 15}) painter.drawLine(3, y, 17, y);
  return picture;
}

void HideAsPins(QWidget* owner, std::initializer_list<QLineEdit*> pins) {
  auto* stars = new StarPasswordStyle;
  // One style serves every PIN, and owner is its parent, so it is deleted with owner rather than
  // with any one edit.
  stars->setParent(owner);
  for (QLineEdit* pin : pins) {
    pin->setEchoMode(QLineEdit::Password);
    pin->setStyle(stars);
  }
}

}  // namespace tolva::ui
