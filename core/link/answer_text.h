#pragma once
// Taking devices' answers apart: the text helpers every family shares.

#include <optional>
#include <string>
#include <vector>

namespace tolva {

// A blank is any character of code 0..32: space, CR, LF, tab and the other controls.

// Leading and trailing blanks removed.
std::string TrimBlanks(const std::string& text);

// Lines ended by CR, LF or CR LF; a final line ending adds no empty line.
std::vector<std::string> SplitLines(const std::string& text);

// Pieces between separators, strictly: every separator ends a piece, so n
// separators give n + 1 pieces (empty ones included) and blanks stay in them.
std::vector<std::string> SplitAt(const std::string& text, char separator);

// A delimited list in the lenient manner: the delimiter and every run of blanks
// separate items (blanks are skipped); an item that starts with '"' runs to the
// closing quote and is taken without the quotes ("" inside stands for one); a
// delimiter at the very start or end of the text, or right after another one,
// yields an empty item; a zero byte ends the text.
std::vector<std::string> SplitDelimited(const std::string& text, char delimiter);

// ASCII letters turned to lower or upper case; other bytes are left alone.
std::string LowerAscii(std::string text);
std::string UpperAscii(std::string text);

// A decimal whole number (optional sign) that fits an int and makes up the whole text.
std::optional<int> ParseWholeNumber(const std::string& text);

}  // namespace tolva
