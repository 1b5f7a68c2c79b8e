#pragma once
// How tolva-cli shows an operation on standard error. On a terminal one line
// is redrawn in place (bar, steps, elapsed time, status text); otherwise, as a
// script reads it, each new status line is printed once and the steps are
// not; quiet shows nothing (errors are told by whoever meets them).

#include <chrono>
#include <string>

namespace tolva::cli {

enum class ProgressMode { Line, StatusLines, Quiet };

// "[#####---------------] 5/21 00:03 Чтение настроек...", cut to columns characters.
std::string FormatProgressLine(int maximum, int position, int elapsedSeconds, const std::string& status,
                               int columns);

// The text cut to at most columns characters (UTF-8 sequences kept whole).
std::string CutToColumns(const std::string& text, int columns);
// The width of the terminal on standard error (80 when it does not tell).
int TerminalColumns();

class ProgressView {
 public:
  explicit ProgressView(ProgressMode mode) : mode_(mode) {}
  ProgressMode Mode() const { return mode_; }
  void SetMode(ProgressMode mode) { mode_ = mode; }

  void Status(const std::string& text);
  void Bar(int maximum, int position);
  void Step();
  // Ends the redrawn line, so that what follows starts on a line of its own.
  void EndLine();

 private:
  void Redraw();

  ProgressMode mode_;
  std::string status_;
  int maximum_ = 0;
  int position_ = 0;
  bool lineOpen_ = false;
  std::chrono::steady_clock::time_point started_ = std::chrono::steady_clock::now();
};

// Line when standard error is a terminal, otherwise StatusLines.
ProgressMode ModeOfStandardError();

}  // namespace tolva::cli
