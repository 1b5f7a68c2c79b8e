#include "devices/d246/console_parse.h"

#include <algorithm>
#include <cctype>
#include <charconv>

#include "devices/d246/cp1251.h"

namespace tolva::d246 {
namespace {

constexpr char kDelimiter = ':';
constexpr char kQuote = '"';
constexpr size_t kShortStringMax = 255;

bool IsBlank(char c) {
  const auto u = static_cast<unsigned char>(c);
  return u >= 1 && u <= 32;
}

std::string ReplaceAll(std::string text, const std::string& from, const std::string& to) {
  size_t pos = 0;
  while ((pos = text.find(from, pos)) != std::string::npos) {
    text.replace(pos, from.size(), to);
    pos += to.size();
  }
  return text;
}

// CR LF to LF, and the "OK" line taken out.
std::string NormaliseAnswer(const std::string& answer) {
  return ReplaceAll(ReplaceAll(answer, "\r\n", "\n"), "\nOK\n", "");
}

std::string ToLowerAscii(std::string text) {
  for (char& c : text) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return text;
}

std::string Piece(const std::string& text, size_t first, size_t count) {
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
  return Piece(digits, 9, 2) + "-" + Piece(digits, 11, 5);
}

std::vector<std::string> SplitTokens(const std::string& input) {
  // Text ends at the first zero byte.
  const std::string text = input.substr(0, input.find('\0'));
  std::vector<std::string> tokens;
  size_t p = 0;
  const size_t end = text.size();
  auto skipBlanks = [&] {
    while (p < end && IsBlank(text[p])) ++p;
  };
  skipBlanks();
  while (p < end) {
    std::string token;
    if (text[p] == kQuote) {
      ++p;
      while (p < end) {
        if (text[p] == kQuote) {
          if (p + 1 < end && text[p + 1] == kQuote) {
            token += kQuote;
            p += 2;
            continue;
          }
          ++p;
          break;
        }
        token += text[p++];
      }
    } else {
      const size_t start = p;
      while (p < end && !IsBlank(text[p]) && text[p] != kDelimiter) ++p;
      token = text.substr(start, p - start);
    }
    tokens.push_back(token);
    skipBlanks();
    if (p < end && text[p] == kDelimiter) {
      if (p + 1 == end) tokens.emplace_back();
      ++p;
      skipBlanks();
    }
  }
  return tokens;
}

bool PickConsoleValue(const std::string& line, const std::string& keyword, std::string& field) {
  if (line.find(keyword + ":") == std::string::npos) return false;
  const auto tokens = SplitTokens(line);
  field = tokens.size() > 1 ? tokens[1].substr(0, kShortStringMax) : std::string();
  return true;
}

int DecimalOr(const std::string& text, int fallback) {
  if (text.empty()) return fallback;
  const char* first = text.data();
  const char* last = text.data() + text.size();
  if (*first == '+') ++first;
  int value = 0;
  const auto [ptr, ec] = std::from_chars(first, last, value);
  if (ec != std::errc() || ptr != last || first == last) return fallback;
  return value;
}

std::vector<DriverEntry> ParseDriverList(const std::string& answer) {
  std::vector<DriverEntry> drivers;
  if (answer.find("DRIVER:") == std::string::npos) return drivers;
  const auto tokens = SplitTokens(answer);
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

std::string TrimLowChars(const std::string& text) {
  auto low = [](char c) { return static_cast<unsigned char>(c) <= 32; };
  size_t first = 0;
  size_t last = text.size();
  while (first < last && low(text[first])) ++first;
  while (last > first && low(text[last - 1])) --last;
  return text.substr(first, last - first);
}

bool ParseAbonentView(const std::string& answer, TAbonent& entry) {
  if (answer.find("ABONENT:") == std::string::npos) return false;
  const std::string text = NormaliseAnswer(answer);
  std::vector<std::pair<std::string, std::string>> values;
  size_t start = 0;
  while (start <= text.size()) {
    size_t stop = text.find('\n', start);
    if (stop == std::string::npos) stop = text.size();
    const std::string line = text.substr(start, stop - start);
    const size_t colon = line.find(':');
    if (colon != std::string::npos) values.emplace_back(ToLowerAscii(line.substr(0, colon)), line.substr(colon + 1));
    start = stop + 1;
  }
  auto value = [&](const std::string& name) {
    for (const auto& [key, val] : values) {
      if (key == name) return TrimLowChars(val);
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

std::string CleanSysLog(const std::string& answer) { return TrimLowChars(NormaliseAnswer(answer)); }

std::string RemovalName(const std::string& listedName) {
  std::string upper = listedName;
  for (char& c : upper) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return ReplaceAll(upper, ".BIN", "");
}

}  // namespace tolva::d246
