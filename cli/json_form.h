#pragma once
// The one JSON form every family's read, the console's read and the signal
// lines print, and every write takes back: upper camel case keys (the
// records' own field names), whole numbers as numbers, absent values as null,
// any other answer as the device's text, names and identities (IMEI, versions,
// hardware revision) as text, a line format as
// {"Speed":9600,"DataBits":8,"Parity":"N","StopBits":1} under the key the
// write takes for it ("Port", "Port1", ...), secrets as "****" unless asked for.
// A write prints no JSON.

#include <map>
#include <nlohmann/json.hpp>
#include <set>
#include <string>

namespace tolva::cli {

using Json = nlohmann::ordered_json;

// What a masked secret prints as; in a file it means "leave as read".
inline constexpr const char* kMasked = "****";

// Text; empty: null.
Json TextOrNull(const std::string& text);
// A whole number as a number; empty: null; anything else as text.
Json NumberOrNull(const std::string& text);
// A number; negative (not read): null.
Json IntOrNull(int value);
// A secret: null when empty, masked unless show.
Json Secret(const std::string& value, bool show);
// A line format; a part not read is null. Parity is one upper-case letter.
Json LineFormat(int speed, int dataBits, const std::string& parity, int stopBits);

// The object with each key also under its former lower camel case spelling
// ("ModemId": "modemId", nested objects and arrays alike), after all the new
// keys. For the console's read and the signal lines, until the next release.
Json WithFormerKeys(Json object);

// The JSON file of a write, checked before the port is opened: readable JSON,
// one object, only keys of the family's form (known), only strings, numbers,
// null or a line format. Anything else ends the command with exit code 2.
Json LoadJsonInput(const std::string& path, const Json& known);

// The Key=Value input a JSON file asks for, against what the device has
// (read, in the same form): only writable keys whose value differs; a masked
// secret leaves the value as read. Keys that differ but cannot be written are
// named in one note on stderr. A value of the wrong shape ends with exit code 2.
std::map<std::string, std::string> PairsFromJson(const Json& file, const Json& read,
                                                 const std::set<std::string>& writable);

}  // namespace tolva::cli
