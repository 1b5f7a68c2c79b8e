#pragma once
// Text that came from a device may hold bytes that are not UTF-8 (a damaged
// line, a device in another code page). Everything tolva-cli prints passes
// through here, so output stays valid UTF-8 and JSON never refuses it.

#include <nlohmann/json.hpp>
#include <string>
#include <string_view>

namespace tolva::cli {

// The text unchanged where it is valid UTF-8; each byte that does not start a
// valid sequence becomes the four characters \xNN (upper-case hex).
std::string PrintableText(std::string_view bytes);

// Prints value to standard output, every key and string made printable first.
// indent < 0: one line.
void PrintJson(const nlohmann::ordered_json& value, int indent = 2);

}  // namespace tolva::cli
