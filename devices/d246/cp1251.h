#pragma once
// Abonent names travel in the Windows-1251 code page; the program works in UTF-8.

#include <string>

namespace tolva::d246 {

// The Unicode code point of a Windows-1251 byte; 0xFFFD for the one unassigned byte (0x98).
char32_t Cp1251ToCodePoint(unsigned char byte);
std::string Cp1251ToUtf8(const std::string& bytes);
// Characters the code page lacks (and broken UTF-8) become '?'.
std::string Utf8ToCp1251(const std::string& text);

}  // namespace tolva::d246
