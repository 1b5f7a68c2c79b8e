/*
 * Writes and reads ustar archives in memory. TarArchive lays out each member as a 512-byte header,
 * then its bytes padded to a block boundary, and ends the archive with two zero blocks.
 * ReadTarArchive walks the same layout back, checking each header's magic, checksum and size
 * before taking the member. PutOctal and ReadOctal carry the numeric header fields, and Checksum
 * serves both directions.
 */
#include "core/bundle/tar_archive.h"

#include <cstdio>
#include <cstring>

namespace tolva {

namespace {

// Header offsets: the size field starts at 124, the checksum at 148 and the magic at 257; the
// other fields' offsets are written inline below.
constexpr size_t kBlock = 512;
constexpr size_t kSizeField = 124;
constexpr size_t kChecksumField = 148;
constexpr size_t kMagicField = 257;

// Fills the field from the right, so 0644 in an 8-byte field becomes "0000644" followed by a NUL.
void PutOctal(char* field, size_t width, unsigned long long value) {
  // width - 1 digits and a NUL, as ustar asks (the members here are small).
  field[width - 1] = '\0';
  for (size_t i = width - 1; i-- > 0;) {
    field[i] = static_cast<char>('0' + (value & 7));
    value >>= 3;
  }
}

// The checksum's own eight bytes count as spaces, so the sum is the same before and after the
// checksum is written into them.
unsigned Checksum(const char* header) {
  unsigned sum = 0;
  for (size_t i = 0; i < kBlock; ++i) {
    const bool inField = i >= kChecksumField && i < kChecksumField + 8;
    sum += inField ? ' ' : static_cast<unsigned char>(header[i]);
  }
  return sum;
}

std::optional<unsigned long long> ReadOctal(const char* field, size_t width) {
  unsigned long long value = 0;
  size_t i = 0;
  while (i < width && field[i] == ' ') ++i;
  size_t digits = 0;
  for (; i < width && field[i] >= '0' && field[i] <= '7'; ++i, ++digits) value = value * 8 + (field[i] - '0');
  // Digits stop at the first byte that is not octal; more than 11 digits cannot come from a
  // 12-byte field.
  if (digits == 0 || digits > 11) return std::nullopt;
  return value;
}

}  // namespace

std::string TarArchive(const std::vector<TarMember>& members, long long mtime) {
  std::string out;
  for (const TarMember& member : members) {
    char header[kBlock] = {};
    std::strncpy(header, member.name.c_str(), 99);
    PutOctal(header + 100, 8, 0644);
    PutOctal(header + 108, 8, 0);
    PutOctal(header + 116, 8, 0);
    PutOctal(header + kSizeField, 12, member.bytes.size());
    PutOctal(header + 136, 12, static_cast<unsigned long long>(mtime < 0 ? 0 : mtime));
    header[156] = '0';
    std::memcpy(header + kMagicField, "ustar", 6);
    std::memcpy(header + 263, "00", 2);
    // Six octal digits and a NUL, then the space written just after.
    std::snprintf(header + kChecksumField, 8, "%06o", Checksum(header));
    header[kChecksumField + 7] = ' ';
    out.append(header, kBlock);
    out += member.bytes;
    // For 1000 bytes, 1000 % 512 = 488, so 24 zeros bring the member to 1024; a 512-byte member
    // gets none.
    out.append((kBlock - member.bytes.size() % kBlock) % kBlock, '\0');
  }
  out.append(2 * kBlock, '\0');
  return out;
}

std::optional<std::vector<TarMember>> ReadTarArchive(const std::string& bytes) {
  std::vector<TarMember> members;
  size_t at = 0;
  while (at + kBlock <= bytes.size()) {
    const char* header = bytes.data() + at;
    bool zero = true;
    for (size_t i = 0; i < kBlock && zero; ++i) zero = header[i] == '\0';
    if (zero) break;  // the end
    if (std::memcmp(header + kMagicField, "ustar", 5) != 0) return std::nullopt;
    const auto checksum = ReadOctal(header + kChecksumField, 8);
    const auto size = ReadOctal(header + kSizeField, 12);
    if (!checksum || *checksum != Checksum(header) || !size) return std::nullopt;
    at += kBlock;
    // Here at never exceeds bytes.size(), because the loop condition held before the header was
    // skipped, so the subtraction cannot wrap.
    if (*size > bytes.size() - at) return std::nullopt;
    const char type = header[156];
    if (type == '0' || type == '\0') {
      members.push_back({std::string(header, strnlen(header, 100)), bytes.substr(at, *size)});
    }
    // Entries that are not regular files are skipped, but their data is still stepped over; a
    // 1000-byte member advances 1024.
    at += (*size + kBlock - 1) / kBlock * kBlock;
  }
  // An archive cut short after a whole member still gives what it holds; one
  // with no file at all is no bundle.
  if (members.empty()) return std::nullopt;
  return members;
}

}  // namespace tolva
