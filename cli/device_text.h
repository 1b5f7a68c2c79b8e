#pragma once
// Text that came from a device or a file may hold bytes that are not UTF-8 (a
// damaged line, a device in another code page) and control characters (ESC,
// BEL, NUL) that a terminal would act on. Everything tolva-cli prints passes
// through here, so output stays valid UTF-8 and the terminal only shows it.

#include <functional>
#include <nlohmann/json.hpp>
#include <ostream>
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

// Where a command's messages go: standard error, or, while several ports run
// at once, the stream of the port this thread serves.
std::ostream& Err();

// For the life of this object, this thread's messages go to err and the JSON
// it prints to json (each port's output is told apart from the others').
class ThreadOutput {
 public:
  ThreadOutput(std::ostream& err, std::function<void(const nlohmann::ordered_json&)> json);
  ~ThreadOutput();
  ThreadOutput(const ThreadOutput&) = delete;
  ThreadOutput& operator=(const ThreadOutput&) = delete;

 private:
  ThreadOutput* previous_;
  std::ostream& err_;
  std::function<void(const nlohmann::ordered_json&)> json_;
  friend std::ostream& Err();
  friend void PrintJson(const nlohmann::ordered_json& value, int indent);
};

}  // namespace tolva::cli
