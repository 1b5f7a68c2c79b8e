/*
 * Draws a progress display on standard error: a bar, a count, an elapsed clock and a status.
 * ProgressView keeps the maximum, the position, the status and the start time. In Line mode every
 * Status, Bar and Step call redraws one line in place. In StatusLines mode only each new status
 * prints, as a line of its own. EndLine closes an open line before other output, and
 * ModeOfStandardError picks the mode by whether stderr is a terminal.
 */
#include "cli/progress_line.h"

#include <algorithm>
#include <cstdio>
#include <iostream>

#ifdef _WIN32
#include <io.h>
#else
#include <sys/ioctl.h>
#include <unistd.h>
#endif

#include "cli/device_text.h"

namespace tolva::cli {

namespace {

constexpr int kBarWidth = 20;
constexpr int kDefaultColumns = 80;

}  // namespace

// Each UTF-8 lead byte counts as one column and continuation bytes are skipped, so a cut never
// splits a character. A columns of 0 gives an empty text.
std::string CutToColumns(const std::string& text, int columns) {
  int seen = 0;
  for (size_t i = 0; i < text.size(); ++i) {
    if ((static_cast<unsigned char>(text[i]) & 0xC0) == 0x80) continue;
    if (seen == columns) return text.substr(0, i);
    ++seen;
  }
  return text;
}

int TerminalColumns() {
#ifndef _WIN32
  winsize size{};
  // Falls back to 80 when the ioctl fails, as it does for a non-terminal, or when it reports 0
  // columns; on Windows the fallback is always used.
  if (ioctl(STDERR_FILENO, TIOCGWINSZ, &size) == 0 && size.ws_col > 0) return size.ws_col;
#endif
  return kDefaultColumns;
}

std::string FormatProgressLine(int maximum, int position, int elapsedSeconds, const std::string& status,
                               int columns) {
  std::string line;
  if (maximum > 0) {
    position = std::clamp(position, 0, maximum);
    // A maximum of 8 at position 3 fills 3*20/8 = 7 of the 20 cells. A maximum of 0 draws no bar
    // at all.
    const int filled = position * kBarWidth / maximum;
    line = "[" + std::string(filled, '#') + std::string(kBarWidth - filled, '-') + "] " +
           std::to_string(position) + "/" + std::to_string(maximum) + " ";
  }
  char clock[16];
  // Minutes are taken modulo 100 to keep two digits: 3725 s shows "62:05", while 6000 s wraps to
  // "00:00". A negative time shows "00:00".
  std::snprintf(clock, sizeof(clock), "%02d:%02d", std::max(elapsedSeconds, 0) / 60 % 100,
                std::max(elapsedSeconds, 0) % 60);
  line += clock;
  if (!status.empty()) line += " " + status;
  // The last column stays free: a terminal that wraps there would break the redraw.
  return CutToColumns(line, std::max(columns - 1, 1));
}

void ProgressView::Status(const std::string& text) {
  // An empty or repeated status is ignored, so repeated calls neither print nor redraw.
  if (text.empty() || text == status_) return;
  status_ = text;
  if (mode_ == ProgressMode::StatusLines) std::cerr << PrintableText(text) << std::endl;
  if (mode_ == ProgressMode::Line) Redraw();
}

void ProgressView::Bar(int maximum, int position) {
  maximum_ = maximum;
  // The position is capped at the maximum here but not kept above zero; FormatProgressLine clamps
  // it into range.
  position_ = std::min(position, maximum);
  if (mode_ == ProgressMode::Line) Redraw();
}

void ProgressView::Step() {
  // Step stops at the maximum, so extra steps leave the bar full.
  if (position_ < maximum_) ++position_;
  if (mode_ == ProgressMode::Line) Redraw();
}

void ProgressView::EndLine() {
  if (!lineOpen_) return;
  std::cerr << std::endl;
  lineOpen_ = false;
}

void ProgressView::Redraw() {
  const auto elapsed = std::chrono::duration_cast<std::chrono::seconds>(std::chrono::steady_clock::now() - started_);
  const std::string line = FormatProgressLine(maximum_, position_, static_cast<int>(elapsed.count()),
                                              PrintableText(status_), TerminalColumns());
  // Back to the line's start, the new text, the rest of the old one cleared.
  std::cerr << '\r' << line << "\x1b[K" << std::flush;
  // This marks the line as open, so EndLine writes a newline only after something has been drawn.
  lineOpen_ = true;
}

ProgressMode ModeOfStandardError() {
#ifdef _WIN32
  const bool terminal = _isatty(_fileno(stderr)) != 0;
#else
  const bool terminal = isatty(STDERR_FILENO) != 0;
#endif
  return terminal ? ProgressMode::Line : ProgressMode::StatusLines;
}

}  // namespace tolva::cli
