#pragma once
// A panel's text field set up from its field's rule, the one the command line
// checks: the characters it takes and the keys it lets in.

#include <QLineEdit>
#include <string>

#include "core/link/field_rules.h"

namespace tolva::ui {

// A named edit with the rule's length (no limit when it has none) and its key filter.
QLineEdit* FieldEdit(const std::string& name, FieldTable fields, const char* key, QWidget* parent);

// The rule's key filter on an edit made otherwise (a masked or spin field).
void FilterKeys(QWidget* edit, KeyFilter keys);

}  // namespace tolva::ui
