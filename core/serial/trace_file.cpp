#include "core/serial/trace_file.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <memory>

#include "core/serial/exchange_trace.h"

namespace tolva {

namespace {
struct FileCloser {
  void operator()(std::FILE* file) const {
    if (file != stderr) std::fclose(file);
  }
};
}  // namespace

bool StartTraceFile(const std::string& path, std::string& error) {
  std::FILE* file = path == "-" ? stderr : std::fopen(path.c_str(), "w");
  if (!file) {
    error = path + ": " + std::strerror(errno);
    return false;
  }
  std::shared_ptr<std::FILE> out(file, FileCloser{});
  ProcessTrace().SetSink([out](const TraceEntry& entry) {
    const std::string line = TraceLine(entry) + "\n";
    std::fwrite(line.data(), 1, line.size(), out.get());
    std::fflush(out.get());
  });
  return true;
}

void StopTraceFile() { ProcessTrace().SetSink(nullptr); }

}  // namespace tolva
