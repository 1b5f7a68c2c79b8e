#pragma once
// Text from a device or a file on its way to a person: bytes that are not
// UTF-8 (a damaged line, another code page) and control characters (ESC, BEL,
// NUL ... that a terminal would act on) become the four characters \xNN.

#include <string>
#include <string_view>

namespace tolva {

// For JSON, whose writer escapes the controls below 0x20 itself: valid UTF-8
// unchanged except the controls it leaves as they are (DEL and the C1
// controls U+0080..U+009F, each of their bytes as \xNN); each byte that does
// not start a valid sequence becomes \xNN (upper-case hex).
std::string Utf8Escaped(std::string_view bytes);

// Utf8Escaped, and the controls below 0x20 as well, so that no control
// character is left (some terminals act on the C1 ones too). For a line on a
// terminal or a status bar.
std::string TerminalText(std::string_view bytes);

}  // namespace tolva
