// The text engine against a table of double-byte traps and, on random
// Shift-JIS-like strings, against the literal model in Reference.h.
#include <gtest/gtest.h>

#include <cstring>
#include <random>
#include <string>

#include "engine/DbcsSearch.h"
#include "tests/common/Reference.h"
#include "engine/DecodeEscapes.h"
#include "engine/ReplaceAll.h"

namespace {

std::string Copy(const char* text, const char* search, const char* replacement) {
  std::unique_ptr<char[]> result = ReplaceAllCopy(text, search, replacement);
  return result ? std::string(result.get()) : std::string("<null>");
}

std::string InPlace(std::string text, const char* search, const char* replacement) {
  std::vector<char> buffer(text.begin(), text.end());
  buffer.push_back('\0');
  EXPECT_TRUE(ReplaceAllInPlace(buffer.data(), search, replacement));
  return buffer.data();
}

std::string Decoded(std::string typed) {
  std::vector<char> buffer(typed.begin(), typed.end());
  buffer.push_back('\0');
  DecodeEscapes(buffer.data());
  return buffer.data();
}

long Offset(const char* text, const char* needle) {
  const char* hit = DbcsStrStr(text, needle);
  return hit ? static_cast<long>(hit - text) : -1;
}

}  // namespace

TEST(DbcsStrStr, SeedCases) {
  struct Case {
    const char* text;
    const char* needle;
    long offset;
    const char* why;
  } cases[] = {
      {"", "", -1, "an empty text has no match, even for an empty needle"},
      {"", "a", -1, "empty text"},
      {"abc", "", 0, "an empty needle matches at the first byte"},
      {"\x95\x5C\x8E\xA6", "\\", -1, "0x5C as a second byte is no backslash"},
      {"\xB1" "A", "A", 1, "half-width katakana is a one-byte character"},
      {"\xB1\x95\x5C", "\\", -1, "after ｱ the 0x5C of 表 is still a second byte"},
      {"\xB1\xB1\x95\x5C" "a", "a", 4, "a run of half-width katakana keeps the pairs in step"},
      {"\xDF\x81\x41" "A", "A", 3, "0xDF is single, 0x81 leads: the first A is a second byte"},
      {"\x9F\x41" "\xE0\x41" "\xFC\x41" "A", "A", 6, "0x9F, 0xE0 and 0xFC are lead bytes"},
      {"\x82\xA0", "\x82", 0, "a needle may end in a lead byte"},
      {"ab\x82", "\x82", 2, "a lead byte as the last byte is compared"},
      {"ab\x82", "\x82x", -1, "nothing after the terminator is read"},
      {"\x83\x5C" "n\\n", "\\n", 3, "escape only at a character start"},
      {"aaa", "aa", 0, "leftmost"},
      {"\x80" "a", "a", 1, "0x80 is a character of its own"},
      {"\xA0" "a\xFD" "b\xFF" "c", "c", 5, "0xA0, 0xFD and 0xFF are characters of their own"},
      {"\x81\x81\x81" "a", "\x81" "a", 2, "the third 0x81 starts a character again"},
      {"\x81\x81" "a", "a", 2, "after a full pair"},
      {"xyz", "xyzw", -1, "needle longer than the text"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(Offset(c.text, c.needle), c.offset) << c.why;
    EXPECT_EQ(Offset(c.text, c.needle), reference::Find(c.text, c.needle)) << c.why;
  }
  EXPECT_EQ(DbcsStrStr(static_cast<const char*>(nullptr), "a"), nullptr);
  EXPECT_EQ(DbcsStrStr("a", nullptr), nullptr);
}

TEST(ReplaceAll, SeedCases) {
  struct Case {
    const char* text;
    const char* search;
    const char* replacement;
    const char* expected;
  } cases[] = {
      {"", "a", "b", ""},
      {"aaa", "aa", "b", "ba"},
      {"abcabc", "bc", "", "aa"},
      {"aaa", "a", "aa", "aaaaaa"},  // inserted text is not searched again
      {"\x95\x5C\x8E\xA6", "\\", "/", "\x95\x5C\x8E\xA6"},
      {"\x82\xA0", "\x82", "x", "x\xA0"},
      // ｱ表 with a backslash search: 表's 0x5C must survive a run of half-width katakana.
      {"\xB1\x95\x5C", "\\", "/", "\xB1\x95\x5C"},
      // ﾃﾞｰﾀ\表: a real-looking half-width line keeps its one true backslash.
      {"\xC3\xDE\xB0\xC0\\\x95\x5C", "\\", "/", "\xC3\xDE\xB0\xC0/\x95\x5C"},
      {"a\\b\\", "\\", "\\\\", "a\\\\b\\\\"},
      {"no match", "zz", "y", "no match"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(Copy(c.text, c.search, c.replacement), c.expected) << c.text << " / " << c.search;
    if (std::strlen(c.replacement) <= std::strlen(c.search)) {
      EXPECT_EQ(InPlace(c.text, c.search, c.replacement), c.expected) << c.text;
    }
  }
}

TEST(ReplaceAll, NullAndEmptyArguments) {
  EXPECT_EQ(ReplaceAllCopy(nullptr, "a", "b"), nullptr);
  EXPECT_EQ(Copy("abc", nullptr, "b"), "abc");
  EXPECT_EQ(Copy("abc", "a", nullptr), "abc");
  EXPECT_EQ(Copy("abc", "", "x"), "abc") << "an empty search string replaces nothing";
  char buffer[] = "abc";
  EXPECT_TRUE(ReplaceAllInPlace(buffer, "", "x"));
  EXPECT_TRUE(ReplaceAllInPlace(buffer, nullptr, "x"));
  EXPECT_TRUE(ReplaceAllInPlace(buffer, "a", nullptr));
  EXPECT_TRUE(ReplaceAllInPlace(nullptr, "a", "b"));
  EXPECT_STREQ(buffer, "abc");
}

TEST(ReplaceAll, CopyIsADistinctBlockEvenWithoutMatch) {
  const char text[] = "unchanged";
  std::unique_ptr<char[]> copy = ReplaceAllCopy(text, "zz", "y");
  ASSERT_NE(copy, nullptr);
  EXPECT_NE(copy.get(), text);
  EXPECT_STREQ(copy.get(), text);
}

TEST(ReplaceAll, InPlaceRefusesToGrowAndLeavesTheBufferAlone) {
  // "ab" + NUL + guard bytes: a longer result would overrun the text.
  char buffer[] = {'a', 'b', '\0', 'G', 'G', '\0'};
  EXPECT_FALSE(ReplaceAllInPlace(buffer, "a", "xyz"));
  EXPECT_STREQ(buffer, "ab");
  EXPECT_EQ(buffer[3], 'G');
  EXPECT_TRUE(ReplaceAllInPlace(buffer, "q", "xyz")) << "no match: nothing grows";
}

TEST(DecodeEscapes, SeedCases) {
  struct Case {
    const char* typed;
    const char* decoded;
  } cases[] = {
      {"a\\nb", "a\nb"},
      {"\\\\\\t", "\\\t"},
      {"\\r", "\\r"},
      {"", ""},
      {"plain", "plain"},
      {"\\\\n", "\\n"},        // a doubled backslash is set aside first
      {"\\\\\\n", "\\\n"},     // pairs taken from the left
      {"\\\\\\", "\\\\"},      // three backslashes give two
      {"\\\\\\\\", "\\\\"},    // four give two
      {"\\", "\\"},            // a lone backslash at the end stays
      {"\\x\\0", "\\x\\0"},
      {"\x83\x5C" "n", "\x83\x5C" "n"},                 // 0x5C of ソ starts no escape
      {"\x83\x5C\x5C" "n", "\x83\x5C\n"},
      {"\xB1\x5C" "n", "\xB1\n"},                        // ｱ is one byte: the escape is decoded
      {"\xB1\x95\x5C" "n", "\xB1\x95\x5C" "n"},         // ...but after ｱ表 the 0x5C is 表's
      {"a\rb", "a\rb"},                                     // a CR stays a CR
      {"C:\\dir\r\\\\file\r", "C:\\dir\r\\file\r"},          // ...beside escaped backslashes too
      {"\x82\r", "\x82\r"},
      {"\t\n", "\t\n"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(Decoded(c.typed), c.decoded) << c.typed;
    EXPECT_EQ(DecodeEscapes(std::string(c.typed)), c.decoded) << "string form: " << c.typed;
  }
  EXPECT_EQ(DecodeEscapes(std::string("a\\\\n\0b\\n", 8)), "a\\n")
      << "the string form ends at a NUL, as an edit control's text would";
}

// Random strings drawn from a pool full of lead bytes, backslashes, LF, CR
// and the letters of the escapes, so that traps occur in every string.
class RandomText {
 public:
  explicit RandomText(unsigned seed) : rng_(seed) {}
  std::string Next(std::size_t maxLength) {
    static const unsigned char pool[] = {'a', 'b', 'n', 't', '\\', '\n', '\r', '\t',
                                         0x80, 0x82, 0x83, 0x95, 0xA0, 0xB1, 0xDF, 0xE0,
                                         0xFC, 0xFF, 0x5C};
    std::uniform_int_distribution<std::size_t> length(0, maxLength);
    std::uniform_int_distribution<std::size_t> pick(0, sizeof pool - 1);
    std::string s(length(rng_), '\0');
    for (char& c : s) c = static_cast<char>(pool[pick(rng_)]);
    return s;
  }

 private:
  std::mt19937 rng_;
};

TEST(Engine, AgreesWithNaiveRulesOnRandomText) {
  RandomText random(20261215);
  for (int i = 0; i < 20000; ++i) {
    const std::string text = random.Next(24);
    const std::string search = random.Next(3);
    const std::string replacement = random.Next(3);
    ASSERT_EQ(Offset(text.c_str(), search.c_str()), reference::Find(text, search))
        << "case " << i;
    ASSERT_EQ(Copy(text.c_str(), search.c_str(), replacement.c_str()),
              reference::ReplaceAll(text, search, replacement).text)
        << "case " << i;
    if (replacement.size() <= search.size()) {
      ASSERT_EQ(InPlace(text, search.c_str(), replacement.c_str()),
                reference::ReplaceAll(text, search, replacement).text)
          << "case " << i;
    }
    ASSERT_EQ(Decoded(text), reference::DecodeEscapes(text)) << "case " << i;
    // Without a CR the one pass gives what the four whole-string steps give.
    std::string noCr = text;
    for (char& c : noCr)
      if (c == '\r') c = '\\';
    ASSERT_EQ(Decoded(noCr), reference::DecodeEscapesFourSteps(noCr)) << "case " << i;
  }
}

TEST(DbcsSearcher, FindsInTextWithNulBytesAndLongNeedles) {
  // Explicit lengths: a NUL is an ordinary one-byte character.
  const std::string text("x\0\x95\x5C" "ab", 6);
  EXPECT_EQ(DbcsFind(text.data(), text.size(), "ab", 2), text.data() + 4);
  EXPECT_EQ(DbcsFind(text.data(), text.size(), "\\", 1), nullptr);
  // A long needle after many partial matches (the search must stay exact).
  const std::string needle = std::string(100, 'a') + "b";
  const std::string hay = std::string(5000, 'a') + "b";
  EXPECT_EQ(DbcsSearcher(needle).Find(hay.data(), hay.size()), hay.data() + 4900);
  // 0x81 takes the first a as its second byte: the only byte match starts
  // inside a character.
  const std::string odd = "\x81" + std::string(100, 'a') + "b";
  EXPECT_EQ(DbcsSearcher(needle).Find(odd.data(), odd.size()), nullptr);
}
