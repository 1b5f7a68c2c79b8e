/*
 * Turns raw bytes into displayable text: each valid UTF-8 sequence passes unchanged, while each
 * byte of an invalid sequence or of a control character becomes "\xHH". TerminalText also escapes
 * bytes below 0x20; Utf8Escaped keeps them and escapes only DEL and U+0080..U+009F.
 */
#include "core/serial/terminal_text.h"

namespace tolva {

namespace {

bool InRange(unsigned char byte, unsigned char low, unsigned char high) { return byte >= low && byte <= high; }

// The length of the valid UTF-8 sequence at text[at], or 0 (overlong forms,
// surrogates and code points past U+10FFFF are not valid).
size_t SequenceLength(std::string_view text, size_t at) {
  const auto byte = [&](size_t i) { return static_cast<unsigned char>(text[at + i]); };
  const unsigned char lead = byte(0);
  if (lead < 0x80) return 1;
  size_t length = 0;
  // Narrowed per lead: E0 and F0 refuse overlong forms, ED refuses surrogates, F4 stops at
  // U+10FFFF.
  unsigned char low = 0x80, high = 0xBF;  // range of the second byte
  // C0 and C1 could only start overlong two-byte forms, so they fall to the invalid case.
  if (InRange(lead, 0xC2, 0xDF)) {
    length = 2;
  } else if (InRange(lead, 0xE0, 0xEF)) {
    length = 3;
    if (lead == 0xE0) low = 0xA0;
    if (lead == 0xED) high = 0x9F;
  } else if (InRange(lead, 0xF0, 0xF4)) {
    length = 4;
    if (lead == 0xF0) low = 0x90;
    if (lead == 0xF4) high = 0x8F;
  } else {
    return 0;
  }
  // The length check comes first, so a sequence cut off by the end of the text (a lone E2 there)
  // is invalid and never read past the end.
  if (at + length > text.size() || !InRange(byte(1), low, high)) return 0;
  for (size_t i = 2; i < length; ++i) {
    if (!InRange(byte(i), 0x80, 0xBF)) return 0;
  }
  return length;
}

bool IsControl(std::string_view text, size_t at, size_t length, bool belowSpace) {
  const auto lead = static_cast<unsigned char>(text[at]);
  // DEL is escaped in both modes.
  if (length == 1) return (belowSpace && lead < 0x20) || lead == 0x7F;
  // U+0080..U+009F: C2 80 .. C2 9F.
  return length == 2 && lead == 0xC2 && static_cast<unsigned char>(text[at + 1]) <= 0x9F;
}

void AppendEscaped(std::string& out, unsigned char byte) {
  static constexpr char kHex[] = "0123456789ABCDEF";
  out += "\\x";
  // High nibble first: 0x1B gives "\x1B".
  out += kHex[byte >> 4];
  out += kHex[byte & 0x0F];
}

std::string Escaped(std::string_view bytes, bool belowSpace) {
  std::string text;
  text.reserve(bytes.size());
  for (size_t at = 0; at < bytes.size();) {
    const size_t length = SequenceLength(bytes, at);
    if (length > 0 && !IsControl(bytes, at, length, belowSpace)) {
      text.append(bytes.substr(at, length));
      at += length;
      continue;
    }
    // An invalid byte is escaped alone and the scan resumes after it, so FF 41 gives "\xFFA"; a
    // valid control escapes all its bytes, U+0085 giving "\xC2\x85".
    const size_t escaped = length > 0 ? length : 1;
    for (size_t i = 0; i < escaped; ++i) AppendEscaped(text, static_cast<unsigned char>(bytes[at + i]));
    at += escaped;
  }
  return text;
}

}  // namespace

std::string Utf8Escaped(std::string_view bytes) { return Escaped(bytes, false); }

std::string TerminalText(std::string_view bytes) { return Escaped(bytes, true); }

}  // namespace tolva
