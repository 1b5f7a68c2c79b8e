/*
 * Makes a panel's text field from its field rule: the rule found by key gives the length limit,
 * and a KeyFilterObject installed on the edit drops key presses whose text holds a character the
 * rule refuses.
 */
#include "gui/field_edit.h"

#include <QEvent>
#include <QKeyEvent>

#include "core/settings/key_filter.h"
#include "gui/panel_controls.h"

namespace tolva::ui {

namespace {

// Swallows a typed character the filter refuses; editing keys carry no text.
class KeyFilterObject : public QObject {
 public:
  KeyFilterObject(KeyFilter keys, QObject* parent) : QObject(parent), keys_(keys) {}

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (event->type() == QEvent::KeyPress) {
      // A press carrying several characters is dropped whole if any one is refused; a press with
      // empty text passes.
      for (char32_t ch : static_cast<QKeyEvent*>(event)->text().toUcs4()) {
        if (!IsAllowedKey(ch, keys_ == KeyFilter::Digits)) return true;
      }
    }
    return QObject::eventFilter(watched, event);
  }

 private:
  KeyFilter keys_;
};

}  // namespace

QLineEdit* FieldEdit(const std::string& name, FieldTable fields, const char* key, QWidget* parent) {
  const FieldRule* rule = FindField(fields, key);
  // A missing rule or a rule with maxLength 0 gives 32767, QLineEdit's own default limit.
  QLineEdit* edit = Edit(name, rule != nullptr && rule->maxLength > 0 ? rule->maxLength : 32767, parent);
  if (rule != nullptr) FilterKeys(edit, rule->keys);
  return edit;
}

void FilterKeys(QWidget* edit, KeyFilter keys) {
  // Any installs nothing; the filter object's parent is the edit, so it is deleted with it.
  if (keys != KeyFilter::Any) edit->installEventFilter(new KeyFilterObject(keys, edit));
}

}  // namespace tolva::ui
