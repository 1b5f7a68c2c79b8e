#pragma once
// The controls the modem panels build alike: captions, edits, lists, framed
// boxes with their titles, the settings-file menu picture and PIN edits.
// Each is named as it is created (tests and styles find controls by name).

#include <QComboBox>
#include <QFrame>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPixmap>
#include <initializer_list>
#include <string>

namespace tolva::ui {

QLabel* Caption(const std::string& name, const char* text, QWidget* parent);
QLineEdit* Edit(const std::string& name, int maxLength, QWidget* parent);
// A list of the given items with nothing chosen yet.
QComboBox* List(const std::string& name, std::initializer_list<const char*> items, QWidget* parent);
// Turns a list just built (not yet measured or shown) italic without building
// its popup, which Qt does at once for a list whose font changes; the popup,
// built when first opened, takes the list's face then.
void ItaliciseNewList(QComboBox* list);
// The italic, underlined title at the top of a box.
QLabel* BoxTitle(const std::string& name, const char* text, QWidget* parent);
QFrame* Box(const std::string& name, QWidget* parent);
// The rows of a box's grid below its title: a caption in column 0 and its
// field in column 1, spanning fieldColumns, or a field and a second one
// (a switch and its PIN) in columns 1 and 2.
class FormRows {
 public:
  FormRows(QGridLayout* grid, int fieldColumns) : grid_(grid), fieldColumns_(fieldColumns) {}
  void operator()(QLabel* label, QWidget* field, QWidget* extra = nullptr);
  // The row the next caption takes.
  int Next() const { return row_; }
  void Skip() { ++row_; }

 private:
  QGridLayout* grid_;
  int fieldColumns_;
  int row_ = 1;
};

// The 20 x 20 picture that opens a panel's settings-file menu.
QPixmap MenuPicture();
// PIN edits hide their text, every character shown as "*" whatever the style's
// own password character; the style belongs to owner.
void HideAsPins(QWidget* owner, std::initializer_list<QLineEdit*> pins);

}  // namespace tolva::ui
