#pragma once
// Text that came from a device or a file may hold bytes that are not UTF-8 (a
// damaged line, a device in another code page) and control characters (ESC,
// BEL, NUL) that a terminal would act on. Everything tolva-cli prints passes
// through here, so output stays valid UTF-8 and the terminal only shows it.

#include <nlohmann/json.hpp>
#include <string>
#include <string_view>

namespace tolva::cli {

// One line for the terminal: valid UTF-8 unchanged except control characters;
// each control character and each byte that does not start a valid sequence
// becomes the four characters \xNN (upper-case hex).
std::string PrintableText(std::string_view bytes);

// Text of several lines (a console's log): each line made printable, the line
// breaks (LF, CR LF) kept as line breaks.
std::string PrintableLines(std::string_view bytes);

// Prints value to standard output, every key and string valid UTF-8 first (the
// JSON writer escapes control characters itself). indent < 0: one line.
void PrintJson(const nlohmann::ordered_json& value, int indent = 2);
// Called with every value PrintJson prints (the support bundle takes the
// model and firmware of a read from it). Set once, before the command runs.
void OnPrintedJson(void (*observer)(const nlohmann::ordered_json& value));

}  // namespace tolva::cli
