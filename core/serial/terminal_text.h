#pragma once
// Text from a device or a file on its way to a person: bytes that are not
// UTF-8 (a damaged line, another code page) and control characters (ESC, BEL,
// NUL ... that a terminal would act on) become the four characters \xNN.

#include <string>
#include <string_view>

namespace tolva {

// Valid UTF-8 unchanged; each byte that does not start a valid sequence
// becomes \xNN (upper-case hex). For JSON, whose writer escapes controls.
std::string Utf8Escaped(std::string_view bytes);

// Utf8Escaped, and every control character as well: bytes below 0x20, 0x7F,
// and the C1 controls U+0080..U+009F (some terminals act on those too), each
// of their bytes as \xNN. For a line on a terminal or a status bar.
std::string TerminalText(std::string_view bytes);

}  // namespace tolva
