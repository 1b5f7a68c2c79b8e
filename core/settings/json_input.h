#pragma once
// The JSON form a write takes from a file (tolva-cli --json): checked whole
// before anything is sent, so a file of any content ends in one clear line.

#include <nlohmann/json.hpp>
#include <optional>
#include <string>

namespace tolva {

// The parts of a line format, in their order: {"Speed":9600,"DataBits":8,"Parity":"N","StopBits":1}.
inline constexpr const char* kLineFormatKeys[] = {"Speed", "DataBits", "Parity", "StopBits"};

// An object with exactly the four parts of a line format.
bool IsLineFormat(const nlohmann::ordered_json& value);

// The form in text: readable JSON, one object, only keys of the family's
// form (known), each a string, a whole number or null, or a line format
// where known has one. Otherwise nullopt, and error holds the line that
// says why ("--json: " + what, the file named as source).
std::optional<nlohmann::ordered_json> JsonInputForm(const std::string& text, const std::string& source,
                                                    const nlohmann::ordered_json& known, std::string& error);

}  // namespace tolva
