/*
 * Turns device bytes and JSON into printable output and sends a thread's messages and JSON either
 * to the standard streams or to the ThreadOutput set for that thread. Each ThreadOutput saves the
 * one it replaces and puts it back when destroyed, so nested ones must end in reverse order.
 * PrintJson escapes every string and key before either path, and the observer sees only values
 * printed to standard output.
 */
#include "cli/device_text.h"

#include <iostream>

#include "core/serial/terminal_text.h"

namespace tolva::cli {

namespace {

// Works through arrays and objects recursively; numbers, booleans and null come back unchanged.
nlohmann::ordered_json Printable(const nlohmann::ordered_json& value) {
  if (value.is_string()) return Utf8Escaped(value.get_ref<const std::string&>());
  if (value.is_array()) {
    nlohmann::ordered_json list = nlohmann::ordered_json::array();
    for (const auto& item : value) list.push_back(Printable(item));
    return list;
  }
  if (value.is_object()) {
    nlohmann::ordered_json object = nlohmann::ordered_json::object();
    for (const auto& [key, item] : value.items()) object[Utf8Escaped(key)] = Printable(item);
    return object;
  }
  return value;
}

}  // namespace

std::string PrintableText(std::string_view bytes) { return TerminalText(bytes); }

std::string PrintableLines(std::string_view bytes) {
  std::string text;
  size_t start = 0;
  while (true) {
    const size_t end = bytes.find('\n', start);
    std::string_view line = bytes.substr(start, end == std::string_view::npos ? std::string_view::npos : end - start);
    // Only a CR right before an LF is dropped. Example: "a\r\nb\n" gives "a", then "b", then an
    // empty last piece, so the result is "a\nb\n".
    if (end != std::string_view::npos && !line.empty() && line.back() == '\r') line.remove_suffix(1);
    text += TerminalText(line);
    if (end == std::string_view::npos) return text;
    text += '\n';
    start = end + 1;
  }
}

namespace {
void (*printedJsonObserver)(const nlohmann::ordered_json&) = nullptr;
thread_local ThreadOutput* threadOutput = nullptr;
}  // namespace

ThreadOutput::ThreadOutput(std::ostream& err, std::function<void(const nlohmann::ordered_json&)> json)
    : previous_(threadOutput), err_(err), json_(std::move(json)) {
  threadOutput = this;
}

ThreadOutput::~ThreadOutput() { threadOutput = previous_; }

std::ostream& Err() { return threadOutput != nullptr ? threadOutput->err_ : std::cerr; }

void OnPrintedJson(void (*observer)(const nlohmann::ordered_json& value)) { printedJsonObserver = observer; }

void PrintJson(const nlohmann::ordered_json& value, int indent) {
  if (threadOutput != nullptr) {
    threadOutput->json_(Printable(value));
    return;
  }
  if (printedJsonObserver != nullptr) printedJsonObserver(value);
  std::cout << Printable(value).dump(indent) << std::endl;
}

}  // namespace tolva::cli
