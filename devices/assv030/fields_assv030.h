#pragma once
// The ASSV030's settings fields: names, commands and the limits of the
// panel's fields, for the panel, the command line and the masking alike.

#include <string>

#include "core/link/field_rules.h"

namespace tolva::assv030 {

FieldTable Assv030Fields();

// The dispatcher's number as a value: empty, "+7" and ten digits, or the
// panel's complete mask "+7(916)123-45-67".
bool IsAbonentValue(const std::string& text);
// The dispatcher's server: four numbers of up to three digits, each at most 255.
bool IsAbonServerValue(const std::string& text);

}  // namespace tolva::assv030
