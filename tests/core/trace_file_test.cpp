// The trace file never holds up an exchange: a reader that does not keep up
// costs lines (counted and said), never a wait of the port.
#ifndef _WIN32

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <csignal>
#include <filesystem>
#include <fstream>
#include <future>
#include <string>

#include "core/serial/exchange_trace.h"
#include "core/serial/trace_file.h"

namespace tolva {
namespace {

namespace fs = std::filesystem;

class TraceFileTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // A trace thread still writing when its reader goes must not end the test.
    std::signal(SIGPIPE, SIG_IGN);
    folder_ = fs::temp_directory_path() / ("tolva-trace-file-" + std::to_string(getpid()));
    fs::create_directories(folder_);
  }
  void TearDown() override {
    StopTraceFile();
    fs::remove_all(folder_);
  }
  fs::path folder_;
};

TEST_F(TraceFileTest, AReaderThatNeverReadsCostsLinesNotTheExchange) {
  const std::string fifo = (folder_ / "trace.pipe").string();
  ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
  const int reader = open(fifo.c_str(), O_RDONLY | O_NONBLOCK);  // open, never read until the end
  ASSERT_GE(reader, 0);
  std::string error;
  ASSERT_TRUE(StartTraceFile(fifo, error)) << error;

  // Far more than the pipe and the queue hold; each append must return by itself.
  constexpr int kEntries = 20000;
  auto appending = std::async(std::launch::async, [] {
    const std::string chunk(1000, 'a');
    for (int i = 0; i < kEntries; ++i) ProcessTrace().Append(TraceDirection::Received, chunk);
  });
  ASSERT_EQ(appending.wait_for(std::chrono::seconds(60)), std::future_status::ready) << "an append waited for the file";
  const uint64_t dropped = StopTraceFile();
  EXPECT_GT(dropped, 0u);
  EXPECT_LT(dropped, static_cast<uint64_t>(kEntries));
  // What did reach the pipe begins with the first lines, whole.
  char head[64] = {};
  ASSERT_GT(read(reader, head, sizeof head - 1), 0);
  EXPECT_NE(std::string(head).find("<-  aaaa"), std::string::npos) << head;
  close(reader);
}

TEST_F(TraceFileTest, AFileThatKeepsUpGetsEveryLineAndNoNote) {
  const fs::path file = folder_ / "trace.txt";
  std::string error;
  ASSERT_TRUE(StartTraceFile(file.string(), error)) << error;
  for (int i = 0; i < 500; ++i) ProcessTrace().Append(TraceDirection::Sent, "AT" + std::to_string(i) + "\r");
  EXPECT_EQ(StopTraceFile(), 0u);
  std::ifstream in(file);
  int lines = 0;
  std::string last;
  for (std::string line; std::getline(in, line); ++lines) last = line;
  EXPECT_EQ(lines, 500);
  EXPECT_NE(last.find("AT499<CR>"), std::string::npos) << last;
}

TEST_F(TraceFileTest, APipeWithoutAReaderIsRefusedAtOnce) {
  const std::string fifo = (folder_ / "nobody.pipe").string();
  ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
  std::string error;
  EXPECT_FALSE(StartTraceFile(fifo, error));
  EXPECT_NE(error.find(fifo), std::string::npos) << error;
}

}  // namespace
}  // namespace tolva

#endif  // !_WIN32
