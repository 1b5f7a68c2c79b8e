/*
 * Checks the CP1251 converters against glibc's iconv. Each of the 256 single bytes must decode to
 * the same UTF-8 that iconv gives and encode back to that same byte, and a byte that iconv cannot
 * map must decode to a fixed replacement sequence. Characters outside the code page, and a cut-off
 * UTF-8 sequence, become '?'.
 */
#include <gtest/gtest.h>
#include <iconv.h>

#include "devices/d246/cp1251.h"

namespace tolva::d246 {
namespace {

// glibc's own conversion of one byte; empty when it has no mapping.
std::string IconvToUtf8(unsigned char byte) {
  iconv_t cd = iconv_open("UTF-8", "CP1251");
  // Returning a marker, not an empty string, when the converter can't be opened makes every byte
  // fail its comparison instead of passing as unmapped.
  if (cd == reinterpret_cast<iconv_t>(-1)) return "<no iconv>";
  char in[1] = {static_cast<char>(byte)};
  char out[8] = {};
  char* inPtr = in;
  char* outPtr = out;
  size_t inLeft = 1, outLeft = sizeof out;
  const size_t result = iconv(cd, &inPtr, &inLeft, &outPtr, &outLeft);
  iconv_close(cd);
  if (result == static_cast<size_t>(-1)) return {};
  return std::string(out, static_cast<size_t>(outPtr - out));
}

TEST(Cp1251, EveryByteDecodesAsGlibcDoesAndEncodesBack) {
  for (int byte = 0; byte < 256; ++byte) {
    const std::string single(1, static_cast<char>(byte));
    const std::string expected = IconvToUtf8(static_cast<unsigned char>(byte));
    if (expected.empty()) {  // 0x98 has no character
      EXPECT_EQ(Cp1251ToUtf8(single), "\xEF\xBF\xBD") << byte;
      continue;
    }
    EXPECT_EQ(Cp1251ToUtf8(single), expected) << byte;
    EXPECT_EQ(Utf8ToCp1251(expected), single) << byte;
  }
}

TEST(Cp1251, CharactersOutsideTheCodePageBecomeQuestionMarks) {
  // The first two characters map to single bytes; the third is outside the code page and becomes
  // '?'.
  EXPECT_EQ(Utf8ToCp1251("Ж€日"), "\xC6\x88?");
  EXPECT_EQ(Utf8ToCp1251("a\xC3"), "a?");  // cut-off sequence
}

}  // namespace
}  // namespace tolva::d246
