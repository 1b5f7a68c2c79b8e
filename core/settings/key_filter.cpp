#include "core/settings/key_filter.h"

namespace tolva {

bool IsAllowedKey(char32_t ch, bool digitsOnly) {
  // Control keys (backspace, Ctrl+C/V) and DEL must keep working in the fields.
  if (ch < 32 || ch == 127) return true;
  if (ch >= 128) return false;

  const bool digit = ch >= U'0' && ch <= U'9';
  if (digitsOnly) return digit;

  const char32_t upper = (ch >= U'a' && ch <= U'z') ? ch - (U'a' - U'A') : ch;
  const bool latinLetter = upper >= U'A' && upper <= U'Z';
  return digit || latinLetter || ch == U'-' || ch == U'.';
}

}  // namespace tolva
