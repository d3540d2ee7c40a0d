// The path form: UTF-16 names and back without loss (surrogate pairs, lone
// surrogates), ill-formed bytes refused rather than read as another name;
// on Windows, the \\?\ forms given to long paths.
#include <gtest/gtest.h>

#include <random>
#include <string>

#include "textfile/PathText.h"

#ifdef _WIN32
#include <windows.h>
#endif

namespace {

struct RoundTrip {
  const char* name;
  std::u16string units;
  std::string path;
};

TEST(PathText, EveryUtf16NameHasAFormThatComesBackExactly) {
  const RoundTrip cases[] = {
      {"ASCII", u"C:\\a b\\x.txt", "C:\\a b\\x.txt"},
      {"empty", u"", ""},
      {"two bytes", u"caf\u00E9.txt", "caf\xC3\xA9.txt"},
      {"three bytes, 0x5C never inside", u"\u8868\\\uD55C", "\xE8\xA1\xA8\\\xED\x95\x9C"},
      {"half-width katakana", u"\uFF71.txt", "\xEF\xBD\xB1.txt"},
      {"a surrogate pair is four bytes", u"\U00020BB7\u91CE", "\xF0\xA0\xAE\xB7\xE9\x87\x8E"},
      {"a lone high surrogate", std::u16string(u"a") + char16_t(0xD800) + u"b", "a\xED\xA0\x80" "b"},
      {"a lone low surrogate", std::u16string(1, char16_t(0xDC00)), "\xED\xB0\x80"},
      {"low then high: two lone ones",
       std::u16string{char16_t(0xDC00), char16_t(0xD800)}, "\xED\xB0\x80\xED\xA0\x80"},
      {"the largest", u"\U0010FFFF", "\xF4\x8F\xBF\xBF"},
  };
  for (const RoundTrip& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(fileio::PathFromUtf16(c.units.data(), c.units.size()), c.path);
    std::u16string back;
    ASSERT_TRUE(fileio::PathToUtf16(c.path, back));
    EXPECT_EQ(back, c.units);
  }
}

TEST(PathText, BytesThatAreNoPathFormAreRefused) {
  const char* cases[] = {
      "\xFF",                       // never in UTF-8
      "a\x80",                      // a continuation byte alone
      "\xC3",                       // cut at the end
      "\xE8\xA1",                   // cut at the end
      "\xE8\xA1z",                  // cut by another character
      "\xC0\xAF",                   // over-long slash
      "\xE0\x80\xAF",               // over-long slash
      "\xF4\x90\x80\x80",           // past U+10FFFF
      "\xED\xA0\x80\xED\xB0\x80",   // a pair written as two lone ones: has its four-byte form
  };
  for (const char* bytes : cases) {
    std::u16string out = u"kept";
    EXPECT_FALSE(fileio::PathToUtf16(bytes, out)) << bytes;
    EXPECT_EQ(out, u"kept");
  }
}

// Random UTF-16 (surrogates, paired and lone, made common) comes back
// exactly; random bytes, when taken at all, come back as the same bytes:
// one name, one form.
TEST(PathText, RandomNamesAndBytesRoundTrip) {
  std::mt19937 random(20261215);
  const char16_t kUnits[] = {u'a', u'\\', 0x00E9, 0x8868, 0xD800, 0xDBFF, 0xDC00, 0xDFFF, 0xFFFF, 0x7F};
  for (int i = 0; i < 20000; ++i) {
    std::u16string units(random() % 8, u'\0');
    for (char16_t& u : units)
      u = random() % 2 ? kUnits[random() % (sizeof kUnits / sizeof kUnits[0])]
                       : static_cast<char16_t>(random() % 0x10000);
    const std::string path = fileio::PathFromUtf16(units.data(), units.size());
    std::u16string back;
    ASSERT_TRUE(fileio::PathToUtf16(path, back));
    ASSERT_EQ(back, units);

    std::string bytes(random() % 8, '\0');
    for (char& b : bytes) b = static_cast<char>(random() % 2 ? 0x80 + random() % 0x80 : random() % 0x100);
    if (fileio::PathToUtf16(bytes, back)) {
      ASSERT_EQ(fileio::PathFromUtf16(back.data(), back.size()), bytes);
    }
  }
}

#ifdef _WIN32
TEST(PathText, SystemPathGivesLongPathsThePrefix) {
  const std::string folder(300, 'f');
  EXPECT_EQ(fileio::SystemPath("C:\\a\\b.txt"), L"C:\\a\\b.txt");
  EXPECT_EQ(fileio::SystemPath("C:\\" + folder), L"\\\\?\\C:\\" + std::wstring(300, L'f'));
  EXPECT_EQ(fileio::SystemPath("C:/x/../" + folder), L"\\\\?\\C:\\" + std::wstring(300, L'f'))
      << "made absolute as the system reads it";
  EXPECT_EQ(fileio::SystemPath("\\\\server\\share\\" + folder),
            L"\\\\?\\UNC\\server\\share\\" + std::wstring(300, L'f'));
  EXPECT_EQ(fileio::SystemPath("\\\\?\\C:\\a"), L"\\\\?\\C:\\a") << "a \\\\?\\ path stays as it is";
  EXPECT_EQ(fileio::SystemPath("C:\\caf\xC3\xA9"), L"C:\\caf\u00E9");
  EXPECT_EQ(fileio::SystemPath("C:\\\xFF"), L"") << "an ill-formed path opens nothing";
  // A relative path that is long only with the current folder before it.
  wchar_t current[MAX_PATH];
  const DWORD n = GetCurrentDirectoryW(MAX_PATH, current);
  const std::string name(MAX_PATH - n, 'r');
  const std::wstring wide = fileio::SystemPath(name);
  EXPECT_EQ(wide.compare(0, 4, L"\\\\?\\"), 0);
  EXPECT_EQ(wide.substr(wide.size() - name.size()), std::wstring(name.begin(), name.end()));
}
#endif

}  // namespace
