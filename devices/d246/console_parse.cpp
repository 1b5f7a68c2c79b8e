/*
 * Turns the console's raw answers into values. Most answers are cut into ':'-separated tokens; the
 * abonent view is read as LF-ended "name: value" lines, after CR LF is folded and the "OK" line is
 * removed. The list parsers read tokens in fixed-size groups. Every parser gives an empty or false
 * result when its marker word is absent.
 */
#include "devices/d246/console_parse.h"

#include "core/link/answer_text.h"
#include "devices/d246/cp1251.h"

namespace tolva::d246 {
namespace {

constexpr size_t kShortStringMax = 255;

std::string ReplaceAll(std::string text, const std::string& from, const std::string& to) {
  size_t pos = 0;
  // Scanning resumes after the inserted text, so a replacement that itself contains from is not
  // replaced again.
  while ((pos = text.find(from, pos)) != std::string::npos) {
    text.replace(pos, from.size(), to);
    pos += to.size();
  }
  return text;
}

// CR LF to LF, and the "OK" line taken out.
std::string NormaliseAnswer(const std::string& answer) {
  // CR LF is folded first so the OK line can match. "ABC\r\nOK\r\n" becomes "ABC\nOK\n", then
  // "ABC". An OK without an LF on both sides stays.
  return ReplaceAll(ReplaceAll(answer, "\r\n", "\n"), "\nOK\n", "");
}

std::string Piece(const std::string& text, size_t first, size_t count) {
  // This guards substr, which throws when first passes the end; a short identifier gives empty
  // pieces instead.
  return first < text.size() ? text.substr(first, count) : std::string();
}

}  // namespace

std::string SerialNumberOf(const std::string& modemId) {
  constexpr size_t kModemIdLength = 18;
  if (modemId.size() != kModemIdLength) return modemId;
  std::string digits;
  for (char c : modemId) {
    if (c != '-') digits += c;
  }
  // "123-4567-8901-2345" leaves the digits "123456789012345". The pieces from index 9 (two
  // characters) and 11 (five, but only four are left) give "01-2345".
  return Piece(digits, 9, 2) + "-" + Piece(digits, 11, 5);
}

std::vector<std::string> SplitTokens(const std::string& text) { return SplitDelimited(text, ':'); }

bool PickConsoleValue(const std::string& line, const std::string& keyword, std::string& field) {
  if (line.find(keyword + ":") == std::string::npos) return false;
  const auto tokens = SplitTokens(line);
  field = tokens.size() > 1 ? tokens[1].substr(0, kShortStringMax) : std::string();
  return true;
}

int DecimalOr(const std::string& text, int fallback) { return ParseWholeNumber(text).value_or(fallback); }

std::vector<DriverEntry> ParseDriverList(const std::string& answer) {
  std::vector<DriverEntry> drivers;
  if (answer.find("DRIVER:") == std::string::npos) return drivers;
  const auto tokens = SplitTokens(answer);
  // Entries come from tokens in threes, with the name at 3i+1 and the size at 3i+2. Seven tokens
  // give two entries, from tokens 1,2 and 4,5; the seventh is dropped.
  const size_t count = tokens.size() / 3;
  for (size_t i = 0; i < count; ++i) {
    drivers.push_back({tokens[3 * i + 1].substr(0, kShortStringMax), DecimalOr(tokens[3 * i + 2], -1)});
  }
  return drivers;
}

std::vector<std::string> ParseAbonentKeys(const std::string& answer) {
  std::vector<std::string> keys;
  if (answer.find("ABONENT:") == std::string::npos) return keys;
  const auto tokens = SplitTokens(answer);
  const size_t count = tokens.size() / 2;
  for (size_t i = 0; i < count; ++i) keys.push_back(tokens[2 * i + 1]);
  return keys;
}

bool ParseAbonentView(const std::string& answer, TAbonent& entry) {
  if (answer.find("ABONENT:") == std::string::npos) return false;
  // Only LF ends a line here: blanks, a lone CR included, stay in the value.
  std::vector<std::pair<std::string, std::string>> values;
  for (const std::string& line : SplitAt(NormaliseAnswer(answer), '\n')) {
    const size_t colon = line.find(':');
    // Names are lowercased and split at the first colon only, so a value keeps any further colons.
    // Lines without a colon are skipped.
    if (colon != std::string::npos) values.emplace_back(LowerAscii(line.substr(0, colon)), line.substr(colon + 1));
  }
  auto value = [&](const std::string& name) {
    for (const auto& [key, val] : values) {
      // The first line with a matching name wins. An absent field gives an empty string that
      // overwrites the entry's old value. Key is never set here.
      if (key == name) return TrimBlanks(val);
    }
    return std::string();
  };
  entry.Name = Cp1251ToUtf8(value("abname"));
  entry.Driver = value("abdriver");
  entry.DevId = value("abdevid");
  entry.Port = value("abport");
  entry.Params = value("abparams");
  return true;
}

std::string CleanSysLog(const std::string& answer) { return TrimBlanks(NormaliseAnswer(answer)); }

std::string RemovalName(const std::string& listedName) {
  return ReplaceAll(UpperAscii(listedName), ".BIN", "");
}

}  // namespace tolva::d246
