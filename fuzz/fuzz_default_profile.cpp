// The file that stands in for the default network profile's registry key.
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "core/settings/default_profile.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  // The path is built once per process; the process id keeps parallel fuzzing processes from
  // sharing a file, and /tmp is used when TMPDIR is unset.
  static const std::string path = [] {
    const char* dir = std::getenv("TMPDIR");
    return std::string(dir != nullptr ? dir : "/tmp") + "/tolva-fuzz-profile-" + std::to_string(::getpid());
  }();
  FILE* file = std::fopen(path.c_str(), "wb");
  if (file == nullptr) std::abort();
  // Empty input leaves an empty file; a short write aborts the run.
  if (size > 0 && std::fwrite(data, 1, size, file) != size) std::abort();
  std::fclose(file);
  // The file is parsed into values, and those values are then turned into a profile.
  tolva::ProfileFromValues(tolva::ReadProfileFile(path));
  return 0;
}
