/*
 * Text helpers for std::string: trimming, three ways of splitting, case changes and a strict
 * integer parse. Every helper here that looks for blanks treats any byte up to 32 as one, through
 * IsBlank.
 */
#include "core/link/answer_text.h"

#include <cctype>
#include <charconv>

namespace tolva {

namespace {
// The cast to unsigned makes bytes above 127 count as non-blank.
bool IsBlank(char c) { return static_cast<unsigned char>(c) <= ' '; }
}  // namespace

std::string TrimBlanks(const std::string& text) {
  size_t begin = 0;
  size_t end = text.size();
  while (begin < end && IsBlank(text[begin])) ++begin;
  while (end > begin && IsBlank(text[end - 1])) --end;
  return text.substr(begin, end - begin);
}

std::vector<std::string> SplitLines(const std::string& text) {
  std::vector<std::string> lines;
  std::string current;
  bool pending = false;  // current holds a line not yet ended
  for (size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    // "a\r\nb\n" gives "a" and "b"; "a\n\nb" keeps an empty middle line; "\n" alone gives one
    // empty line.
    if (c == '\r' || c == '\n') {
      lines.push_back(current);
      current.clear();
      pending = false;
      // CR LF counts as one line ending, so it adds one line, not two.
      if (c == '\r' && i + 1 < text.size() && text[i + 1] == '\n') ++i;
    } else {
      current += c;
      pending = true;
    }
  }
  if (pending) lines.push_back(current);
  return lines;
}

std::vector<std::string> SplitAt(const std::string& text, char separator) {
  std::vector<std::string> pieces;
  size_t start = 0;
  for (size_t at = text.find(separator); at != std::string::npos; at = text.find(separator, start)) {
    pieces.push_back(text.substr(start, at - start));
    start = at + 1;
  }
  // The text after the last separator always becomes a piece, so "" gives one empty piece and
  // "a,,b" gives "a", "" and "b".
  pieces.push_back(text.substr(start));
  return pieces;
}

std::vector<std::string> SplitDelimited(const std::string& input, char delimiter) {
  constexpr char kQuote = '"';
  // Everything from the first zero byte on is cut off.
  const std::string text = input.substr(0, input.find('\0'));
  std::vector<std::string> items;
  size_t p = 0;
  const size_t end = text.size();
  auto skipBlanks = [&] {
    while (p < end && IsBlank(text[p])) ++p;
  };
  skipBlanks();
  while (p < end) {
    std::string item;
    if (text[p] == kQuote) {
      ++p;
      while (p < end) {
        if (text[p] == kQuote) {
          // A doubled quote inside a quoted item stands for one quote, so "x""y" gives x"y; an
          // unclosed quote runs to the end of the text.
          if (p + 1 < end && text[p + 1] == kQuote) {
            item += kQuote;
            p += 2;
            continue;
          }
          ++p;
          break;
        }
        item += text[p++];
      }
    } else {
      const size_t start = p;
      while (p < end && !IsBlank(text[p]) && text[p] != delimiter) ++p;
      item = text.substr(start, p - start);
    }
    items.push_back(item);
    skipBlanks();
    if (p < end && text[p] == delimiter) {
      // A delimiter as the very last byte adds the empty item after it, so "a," gives "a" and "".
      // A delimiter at the start yields an empty unquoted item before it.
      if (p + 1 == end) items.emplace_back();
      ++p;
      skipBlanks();
    }
  }
  return items;
}

std::string LowerAscii(std::string text) {
  for (char& c : text) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return text;
}

std::string UpperAscii(std::string text) {
  for (char& c : text) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return text;
}

std::optional<int> ParseWholeNumber(const std::string& text) {
  const char* first = text.data();
  const char* last = text.data() + text.size();
  // std::from_chars accepts '-' but not '+', so the plus is skipped here by hand; "+" alone is
  // still refused by the first == last test.
  if (first != last && *first == '+') ++first;  // a leading plus is still a whole number
  int value = 0;
  const auto [ptr, ec] = std::from_chars(first, last, value);
  // Overflow, a leading blank or trailing text all give nullopt, as with "12x", " 5" or
  // "99999999999".
  if (first == last || ec != std::errc() || ptr != last) return std::nullopt;
  return value;
}

}  // namespace tolva
