// The journal file itself: every line is valid JSON whatever bytes a device
// answered, and two processes appending at once leave whole records.

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <nlohmann/json.hpp>
#include <set>
#include <string>

#include "core/journal/journal.h"
#include "tests/core/journal_file.h"

namespace tolva {
namespace {

TEST(JournalFile, BytesThatAreNotUtf8AndControlsStillMakeValidJson) {
  test::TempJournal journal;
  JournalRecord record;
  record.port = "/dev/ttyUSB0";
  record.model = "G27";
  record.serial = "35693\xFF\xFE";                  // a damaged answer
  record.firmware = std::string("5.3\x1b[2J\0", 8);  // an escape sequence and a NUL
  record.changes = {{"APN", "\xCF\xF0\xE8", "internet"}};  // Windows-1251 before
  std::string error;
  ASSERT_TRUE(AppendJournal(record, error)) << error;

  const auto lines = journal.Lines();
  ASSERT_EQ(lines.size(), 1u);
  const auto parsed = nlohmann::json::parse(lines[0], nullptr, false);
  ASSERT_FALSE(parsed.is_discarded()) << lines[0];
  EXPECT_EQ(parsed["serial"], "35693\\xFF\\xFE");
  EXPECT_EQ(parsed["firmware"], std::string("5.3\x1b[2J\0", 8));  // controls travel as JSON escapes
  EXPECT_EQ(parsed["changes"][0]["old"], "\\xCF\\xF0\\xE8");
  EXPECT_EQ(parsed["changes"][0]["new"], "internet");
}

// Records larger than a stdio buffer, so that a record written in pieces
// would show up as broken lines.
TEST(JournalFile, TwoProcessesAppendingAtOnceLeaveEveryRecordWhole) {
  test::TempJournal journal;
  constexpr int kRecords = 1000;
  const std::string filler(9000, 'x');
  pid_t children[2];
  for (int child = 0; child < 2; ++child) {
    children[child] = fork();
    ASSERT_GE(children[child], 0);
    if (children[child] == 0) {
      bool ok = true;
      for (int i = 0; i < kRecords && ok; ++i) {
        JournalRecord record;
        record.model = "writer" + std::to_string(child);
        record.serial = std::to_string(i);
        record.firmware = filler;
        std::string error;
        ok = AppendJournal(record, error);
      }
      _exit(ok ? 0 : 1);
    }
  }
  for (pid_t child : children) {
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
  }
  const auto lines = journal.Lines();
  ASSERT_EQ(lines.size(), 2u * kRecords);
  std::set<std::string> seen;
  for (const auto& line : lines) {
    const auto record = nlohmann::json::parse(line, nullptr, false);
    ASSERT_FALSE(record.is_discarded()) << line.substr(0, 80);
    EXPECT_EQ(record["firmware"], filler);
    seen.insert(record["model"].get<std::string>() + "/" + record["serial"].get<std::string>());
  }
  EXPECT_EQ(seen.size(), 2u * kRecords);
}

}  // namespace
}  // namespace tolva
