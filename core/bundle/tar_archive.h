#pragma once
// A plain POSIX tar (ustar) archive of a few small text files, written and
// read here, so that a support bundle needs no archive library: every system
// support works on (tar, 7-Zip, Windows' own tar) opens it.

#include <optional>
#include <string>
#include <vector>

namespace tolva {

struct TarMember {
  std::string name;   // below 100 bytes, no folder
  std::string bytes;
};

// The archive of members, each with mtime (seconds since 1970).
std::string TarArchive(const std::vector<TarMember>& members, long long mtime);

// The regular files of an archive; nullopt when bytes are no ustar archive
// (a damaged header, a size running past the end) or hold no file.
std::optional<std::vector<TarMember>> ReadTarArchive(const std::string& bytes);

}  // namespace tolva
