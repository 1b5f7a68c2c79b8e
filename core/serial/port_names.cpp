/*
 * Orders port names so the family given by the leaf name decides first, then a natural comparison
 * of the leaf, and then the full path.
 */
#include "core/serial/port_names.h"

#include <algorithm>
#include <array>
#include <cctype>

namespace tolva {

namespace {

// Leaf name without the "/dev/" directory.
std::string LeafName(const std::string& name) {
  const auto slash = name.rfind('/');
  return slash == std::string::npos ? name : name.substr(slash + 1);
}

// The prefix must be followed by a digit: "ttyS10" ranks 0, while "ttySAC0" matches no family and
// ranks 3 together with every other name.
int FamilyRank(const std::string& leaf) {
  static constexpr std::array<const char*, 3> kFamilies = {"ttyS", "ttyUSB", "ttyACM"};
  for (size_t i = 0; i < kFamilies.size(); ++i) {
    const std::string prefix = kFamilies[i];
    if (leaf.rfind(prefix, 0) == 0 && leaf.size() > prefix.size() &&
        std::isdigit(static_cast<unsigned char>(leaf[prefix.size()]))) {
      return static_cast<int>(i);
    }
  }
  return static_cast<int>(kFamilies.size());
}

bool IsDigit(char c) { return std::isdigit(static_cast<unsigned char>(c)) != 0; }

// Compares runs of digits by value and everything else character by character.
int NaturalCompare(const std::string& a, const std::string& b) {
  size_t i = 0, j = 0;
  while (i < a.size() && j < b.size()) {
    if (IsDigit(a[i]) && IsDigit(b[j])) {
      size_t iEnd = i, jEnd = j;
      while (iEnd < a.size() && IsDigit(a[iEnd])) ++iEnd;
      while (jEnd < b.size() && IsDigit(b[jEnd])) ++jEnd;
      // Leading zeros do not count toward the value.
      while (i + 1 < iEnd && a[i] == '0') ++i;
      while (j + 1 < jEnd && b[j] == '0') ++j;
      // After leading zeros are skipped, a longer run of digits is the larger number: "ttyS2"
      // against "ttyS10" compares runs "2" and "10", length 1 < 2, so ttyS2 comes first.
      if (iEnd - i != jEnd - j) return iEnd - i < jEnd - j ? -1 : 1;
      // Runs of equal length compare lexically, which matches their numeric order. "007" and "7"
      // compare equal here, and scanning continues.
      const int digits = a.compare(i, iEnd - i, b, j, jEnd - j);
      if (digits != 0) return digits;
      i = iEnd;
      j = jEnd;
    } else {
      if (a[i] != b[j]) return static_cast<unsigned char>(a[i]) < static_cast<unsigned char>(b[j]) ? -1 : 1;
      ++i;
      ++j;
    }
  }
  if (i < a.size()) return 1;
  if (j < b.size()) return -1;
  return 0;
}

}  // namespace

bool PortNameLess(const std::string& a, const std::string& b) {
  const std::string leafA = LeafName(a), leafB = LeafName(b);
  const int rankA = FamilyRank(leafA), rankB = FamilyRank(leafB);
  if (rankA != rankB) return rankA < rankB;
  const int natural = NaturalCompare(leafA, leafB);
  if (natural != 0) return natural < 0;
  // Names equal by leaf (such as "/dev/ttyS1" and "/tmp/ttyS1", or "ttyS01" and "ttyS1") fall back
  // to plain string order, so distinct names never compare as equivalent.
  return a < b;
}

void SortPortNames(std::vector<std::string>& names) { std::sort(names.begin(), names.end(), PortNameLess); }

}  // namespace tolva
