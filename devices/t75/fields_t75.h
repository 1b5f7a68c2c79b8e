#pragma once
// The T75 settings fields: names, file keys, commands and the limits of the
// panel's controls, for the panel, the command line and the masking alike.

#include <string>

#include "core/link/field_rules.h"

namespace tolva::t75 {

FieldTable T75Fields();

}  // namespace tolva::t75
