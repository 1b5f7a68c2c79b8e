// The longest answer line the link accepts, matched against each kind of
// expression the families use, on a worker's stack. Where the engine
// backtracks and recurses per character (the standard engine of the Windows
// build), this is the case that would overflow the stack.
#include <gtest/gtest.h>

#include <chrono>
#include <future>
#include <memory>
#include <string>
#include <vector>

#include "core/link/serial_link.h"
#include "core/link/text_pattern.h"
#include "core/ops/thread_start.h"

namespace tolva {
namespace {

struct LongLineCase {
  const char* name;
  const char* expression;
  TextPattern::Case letterCase;
  std::string head;  // the line starts with this and is filled up with fill
  char fill;
  bool whole;        // MatchWhole instead of Find
  bool matches;
  size_t longestGroup;  // length of the longest group when it matches
};

constexpr size_t kLine = SerialLink::kMaxAnswerLineBytes;

std::vector<LongLineCase> Cases() {
  using C = TextPattern::Case;
  return {
      // Answer values: "KEY: ?(.+)" and "KEY: *(.+)" take the rest of the line.
      {"ValueAfterKey", "KEEPALIVE: ?(.+)", C::Ignored, "KEEPALIVE: ", 'x', false, true, kLine - 11},
      {"ValueAfterSpaces", "TCPPORT1: *(.+)", C::Ignored, "TCPPORT1:", ' ', false, true, 1},
      {"KeyNeverComes", "SERVER1: ?(.+)", C::Ignored, "", 'S', false, false, 0},
      {"VersionLayout", "VERSION: *(.+) *HW: *([0-9]+) *\\((.+)\\)", C::Ignored, "VERSION: ", 'v', false, false, 0},
      {"VersionLayoutSpaces", "VERSION: *(.+) *HW: *([0-9]+) *\\((.+)\\)", C::Ignored, "VERSION:", ' ', false, false, 0},
      {"DottedNumbers", "(\\d+)\\.(\\d+)\\.(\\d+)\\.(\\d+)", C::Ignored, "", '7', false, false, 0},
      {"PortLayout", "PORT1: ?([0-9]+),([0-9]+),(N|E|O),([0-9]+),([0-9]+),([0-9]+)", C::Ignored, "PORT1: ", '9',
       false, false, 0},
      {"ProfileNumber", "PROFILE2: ?([0-9]+)", C::Ignored, "PROFILE2: ", '3', false, true, kLine - 10},
      // Typed values and console answers are matched whole.
      {"TypedLineFormat", "([0-9]+),([78]),([NOE]),([12])", C::Ignored, "", '1', true, false, 0},
      {"TypedTcpTarget", "(RS(232|485)@[^@:]+:[0-9]{1,5})?", C::Sensitive, "RS485@", 'h', true, false, 0},
      {"AbonentLayout", "(\\d{3,6}),(7|8),(N|E|O),(1|2),(\\d{2,3}),(\\d{3,4})", C::Sensitive, "", '5', false, false, 0},
      {"SettingCommand", "AT\\$([A-Z0-9]+)=(.*)", C::Ignored, "AT$APN=", 'a', true, true, kLine - 7},
  };
}

class LongLineTest : public ::testing::TestWithParam<LongLineCase> {};

TEST_P(LongLineTest, MatchesOnAWorkersStack) {
  const LongLineCase& c = GetParam();
  std::string line = c.head;
  line.resize(kLine, c.fill);

  struct Outcome {
    bool valid = false;
    bool matched = false;
    size_t longestGroup = 0;
  };
  auto promise = std::make_shared<std::promise<Outcome>>();
  auto outcome = promise->get_future();
  ASSERT_TRUE(StartDetachedThread(
      [promise, &c, line] {
        const TextPattern pattern(c.expression, c.letterCase);
        std::vector<std::string> groups;
        Outcome result;
        result.valid = pattern.Valid();
        result.matched = c.whole ? pattern.MatchWhole(line, groups) : pattern.Find(line, groups);
        for (const auto& group : groups) result.longestGroup = std::max(result.longestGroup, group.size());
        promise->set_value(result);
      },
      kWorkerStackSize));
  // Generous: the bound is only there so that a runaway match fails rather than hangs.
  ASSERT_EQ(outcome.wait_for(std::chrono::minutes(2)), std::future_status::ready);
  const Outcome result = outcome.get();
  EXPECT_TRUE(result.valid);
  EXPECT_EQ(result.matched, c.matches);
  if (c.matches) EXPECT_EQ(result.longestGroup, c.longestGroup);
}

INSTANTIATE_TEST_SUITE_P(Families, LongLineTest, ::testing::ValuesIn(Cases()),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace tolva
