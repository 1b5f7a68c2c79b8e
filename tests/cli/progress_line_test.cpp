// The progress line tolva-cli redraws on a terminal.
#include <gtest/gtest.h>

#include "cli/progress_line.h"

namespace tolva::cli {
namespace {

TEST(ProgressLineTest, ShowsBarStepsTimeAndStatusWithinTheTerminalWidth) {
  const struct {
    int maximum, position, seconds;
    const char* status;
    int columns;
    const char* line;
  } cases[] = {
      {21, 0, 0, "Установка связи с устройством...", 80,
       "[--------------------] 0/21 00:00 Установка связи с устройством..."},
      {21, 7, 65, "Чтение", 80, "[######--------------] 7/21 01:05 Чтение"},
      {4, 9, 3, "", 80, "[####################] 4/4 00:03"},
      // No steps yet: the time and the status only.
      {0, 0, 12, "Ожидание", 80, "00:12 Ожидание"},
      // Cut by characters, not bytes, one column short of the width.
      {10, 5, 1, "Чтение настроек", 40, "[##########----------] 5/10 00:01 Чтени"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.line);
    EXPECT_EQ(FormatProgressLine(c.maximum, c.position, c.seconds, c.status, c.columns), c.line);
  }
}

}  // namespace
}  // namespace tolva::cli
