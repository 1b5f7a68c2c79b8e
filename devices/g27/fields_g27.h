#pragma once
// The G27, G27Nano and H48 settings fields: names, file keys, commands and
// the limits of the panel's fields, for the panel, the command line and the
// masking alike.

#include <string>

#include "core/link/field_rules.h"

namespace tolva::g27 {

FieldTable G27Fields();

// A mode as a value: its list text ("tolvaNet", "клиент", "сервер", "модем") or position 0..3.
bool IsModeValue(const std::string& text);
// The active port: 1, 2, RS232 or RS485.
bool IsActivePortValue(const std::string& text);

}  // namespace tolva::g27
