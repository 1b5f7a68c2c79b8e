#include "core/serial/trace_file.h"

#include <cerrno>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <memory>
#include <mutex>
#include <thread>

#ifndef _WIN32
#include <fcntl.h>
#include <unistd.h>
#endif

#include "core/serial/exchange_trace.h"

namespace tolva {

namespace {

// What may wait for the file: a few seconds of a busy exchange.
constexpr size_t kMaxQueuedBytes = 1024 * 1024;
// How long the end of the process waits for the queue to reach the file.
constexpr auto kDrainTime = std::chrono::seconds(2);

std::string DroppedText(uint64_t count) {
  return "-- " + std::to_string(count) + " trace line(s) dropped: the trace file did not keep up";
}

#ifndef _WIN32
// A file descriptor, written without stdio: a write that blocks for good
// holds no stdio lock that the process's exit would wait for.
using TraceOut = int;
constexpr TraceOut kNoOut = -1;
constexpr TraceOut kStandardError = STDERR_FILENO;
void WriteOut(TraceOut out, const std::string& text) {
  size_t done = 0;
  while (done < text.size()) {
    const ssize_t n = ::write(out, text.data() + done, text.size() - done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return;  // a closed or failing file: the trace is lost, the exchange goes on
    done += static_cast<size_t>(n);
  }
}
void CloseOut(TraceOut out) { ::close(out); }
#else
using TraceOut = std::FILE*;
constexpr TraceOut kNoOut = nullptr;
const TraceOut kStandardError = stderr;
void WriteOut(TraceOut out, const std::string& text) {
  std::fwrite(text.data(), 1, text.size(), out);
  std::fflush(out);
}
void CloseOut(TraceOut out) { std::fclose(out); }
#endif

// The queue between the exchanges (any thread) and the file's own thread.
struct TraceWriter {
  TraceOut file = kNoOut;
  std::mutex mutex;
  std::condition_variable changed;
  std::deque<std::string> lines;
  size_t queuedBytes = 0;
  uint64_t dropped = 0;        // in all
  uint64_t droppedUnsaid = 0;  // since the last line taken: said before the next
  bool stopping = false;
  bool done = false;

  ~TraceWriter() {
    if (file != kNoOut && file != kStandardError) CloseOut(file);
  }

  // Never waits for the file.
  void Take(std::string line) {
    std::lock_guard lock(mutex);
    if (stopping) return;
    if (queuedBytes + line.size() > kMaxQueuedBytes) {
      ++dropped;
      ++droppedUnsaid;
      return;
    }
    if (droppedUnsaid != 0) {
      std::string note = DroppedText(droppedUnsaid) + "\n";
      droppedUnsaid = 0;
      queuedBytes += note.size();
      lines.push_back(std::move(note));
    }
    queuedBytes += line.size();
    lines.push_back(std::move(line));
    changed.notify_one();
  }

  void Run() {
    std::unique_lock lock(mutex);
    for (;;) {
      changed.wait(lock, [this] { return stopping || !lines.empty(); });
      if (lines.empty()) break;  // stopping, and everything written
      std::deque<std::string> batch;
      batch.swap(lines);
      queuedBytes = 0;
      lock.unlock();
      std::string text;
      for (const std::string& line : batch) text += line;
      WriteOut(file, text);
      lock.lock();
    }
    if (dropped != 0) {
      const std::string note = DroppedText(dropped) + "\n";
      lock.unlock();
      WriteOut(file, note);
      lock.lock();
    }
    done = true;
    changed.notify_all();
  }
};

std::mutex& CurrentMutex() {
  static std::mutex mutex;
  return mutex;
}

std::shared_ptr<TraceWriter>& Current() {
  static std::shared_ptr<TraceWriter> writer;
  return writer;
}

std::thread& CurrentThread() {
  static std::thread thread;
  return thread;
}

void FinishAtExit() { (void)StopTraceFile(); }

TraceOut OpenTrace(const std::string& path, std::string& error) {
  if (path == "-") return kStandardError;
#ifndef _WIN32
  // Non-blocking open: a pipe that nobody reads from is refused (ENXIO)
  // instead of waiting for a reader; writes then block only the trace's thread.
  const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_NONBLOCK | O_CLOEXEC | O_NOCTTY, 0644);
  if (fd < 0) {
    error = path + ": " + std::strerror(errno);
    return kNoOut;
  }
  ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);
  return fd;
#else
  std::FILE* file = std::fopen(path.c_str(), "w");
  if (file == nullptr) error = path + ": " + std::strerror(errno);
  return file;
#endif
}

}  // namespace

bool StartTraceFile(const std::string& path, std::string& error) {
  const TraceOut file = OpenTrace(path, error);
  if (file == kNoOut) return false;
  StopTraceFile();
  auto writer = std::make_shared<TraceWriter>();
  writer->file = file;
  {
    std::lock_guard lock(CurrentMutex());
    Current() = writer;
    CurrentThread() = std::thread([writer] { writer->Run(); });
  }
  ProcessTrace().SetSink([writer](const TraceEntry& entry) { writer->Take(TraceLine(entry) + "\n"); });
  static const bool registered = std::atexit(FinishAtExit) == 0;
  (void)registered;
  return true;
}

std::function<void(const TraceEntry&)> TraceFileSink(const std::string& tag) {
  std::lock_guard lock(CurrentMutex());
  const std::shared_ptr<TraceWriter> writer = Current();
  if (!writer) return {};
  return [writer, tag](const TraceEntry& entry) { writer->Take(tag + TraceLine(entry) + "\n"); };
}

uint64_t StopTraceFile() {
  std::shared_ptr<TraceWriter> writer;
  std::thread thread;
  {
    std::lock_guard lock(CurrentMutex());
    writer = std::move(Current());
    thread = std::move(CurrentThread());
  }
  if (!writer) return 0;
  ProcessTrace().SetSink(nullptr);
  std::unique_lock lock(writer->mutex);
  writer->stopping = true;
  writer->changed.notify_all();
  const bool drained = writer->changed.wait_for(lock, kDrainTime, [&] { return writer->done; });
  // A file that still blocks (a pipe nobody reads) keeps its thread: it ends
  // with the process, holding its own share of the writer.
  const uint64_t dropped = writer->dropped + (drained ? 0 : writer->lines.size());
  lock.unlock();
  if (drained) {
    thread.join();
  } else {
    thread.detach();
  }
  if (dropped != 0 && (writer->file != kStandardError || drained)) {
    std::fprintf(stderr, "%s\n", DroppedText(dropped).c_str());
  }
  return dropped;
}

}  // namespace tolva
