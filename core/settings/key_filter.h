#pragma once
// The key filter of text fields: digits only, or letters, digits, minus and full stop.

namespace tolva {

// ch is the character's Unicode code point. Control characters (below 32) and
// DEL (127) are always allowed; codes of 128 and above are always refused.
bool IsAllowedKey(char32_t ch, bool digitsOnly);

}  // namespace tolva
