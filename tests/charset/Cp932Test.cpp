// The code page 932 conversions: exact characters pass, a character without
// an exact code is refused and named (a surrogate pair as one code point, a
// lone surrogate as itself), the output is left alone on refusal, and on
// random text the character-by-character conversion agrees with a whole-text
// conversion checked by a round trip.
#include <gtest/gtest.h>

#include <windows.h>

#include <random>
#include <string>

#include "charset/Cp932Text.h"

namespace {

struct Case {
  std::wstring wide;
  bool ok;
  std::string bytes;  // when ok
  char32_t refused;   // when not
};

TEST(Cp932, ConvertsExactCharactersAndNamesTheFirstRefusedOne) {
  const Case cases[] = {
      {L"", true, "", 0},
      {L"a\\b~", true, "a\\b~", 0},
      {std::wstring(L"a\0b", 3), true, std::string("a\0b", 3), 0},
      {L"\u8868", true, "\x95\x5C", 0},         // 表, second byte 0x5C
      {L"\uFF71", true, "\xB1", 0},             // half-width ｱ
      {L"\u2460", true, "\x87\x40", 0},         // ①
      {L"\uFF5E", true, "\x81\x60", 0},         // full-width tilde
      {L"\u00A5", false, "", 0xA5},             // yen: no backslash in its place
      {L"x\u301C", false, "", 0x301C},          // wave dash: only a look-alike
      {L"\u8868\u00E9\u00A5", false, "", 0xE9}, // the first refused one
      {L"a\xD83D\xDE00", false, "", 0x1F600},   // a pair is one character
      {L"a\xD83D", false, "", 0xD83D},          // lone high surrogate at the end
      {L"\xDE00\xD83D", false, "", 0xDE00},     // a pair in the wrong order
  };
  for (const Case& c : cases) {
    std::string out = "kept";
    char32_t refused = 0;
    EXPECT_EQ(NarrowToCp932(c.wide, out, &refused), c.ok) << c.wide.size() << " units";
    if (c.ok) {
      EXPECT_EQ(out, c.bytes);
      EXPECT_EQ(WidenCp932(out), c.wide);
    } else {
      EXPECT_EQ(out, "kept") << "a refused text leaves the output alone";
      EXPECT_EQ(refused, c.refused);
    }
  }
}

// The reference: the whole text in one call, taken only when the converter
// reports no substitute and the bytes convert back to the same text.
bool WholeTextReference(const std::wstring& wide, std::string& out) {
  if (wide.empty()) {
    out.clear();
    return true;
  }
  BOOL usedDefault = FALSE;
  const int n = WideCharToMultiByte(932, WC_NO_BEST_FIT_CHARS, wide.data(),
                                    static_cast<int>(wide.size()), nullptr, 0, nullptr,
                                    &usedDefault);
  if (n <= 0 || usedDefault) return false;
  std::string narrow(static_cast<size_t>(n), '\0');
  WideCharToMultiByte(932, WC_NO_BEST_FIT_CHARS, wide.data(), static_cast<int>(wide.size()),
                      &narrow[0], n, nullptr, &usedDefault);
  if (usedDefault) return false;
  const int m = MultiByteToWideChar(932, 0, narrow.data(), n, nullptr, 0);
  std::wstring back(static_cast<size_t>(m), L'\0');
  MultiByteToWideChar(932, 0, narrow.data(), n, &back[0], m);
  if (back != wide) return false;
  out = narrow;
  return true;
}

TEST(Cp932, AgreesWithAWholeTextConversionOnRandomText) {
  const wchar_t alphabet[] = {L'a',    L'\\',   L'\0',   0x8868, 0xFF71, 0x2460, 0xFF5E, 0x3042,
                              0x00A5, 0x301C, 0x00E9, 0xD83D, 0xDE00, 0x2015, 0xFFFD};
  std::mt19937 random(932);
  std::uniform_int_distribution<size_t> letter(0, sizeof alphabet / sizeof alphabet[0] - 1);
  std::uniform_int_distribution<size_t> length(0, 10);
  int accepted = 0;
  for (int i = 0; i < 3000; ++i) {
    std::wstring wide;
    for (size_t n = length(random); n > 0; --n) wide.push_back(alphabet[letter(random)]);
    std::string expected, actual;
    const bool ok = WholeTextReference(wide, expected);
    ASSERT_EQ(NarrowToCp932(wide, actual), ok) << "case " << i;
    if (ok) {
      EXPECT_EQ(actual, expected) << "case " << i;
      ++accepted;
    }
  }
  EXPECT_GT(accepted, 100) << "the alphabet should give exact texts too";
}

}  // namespace
