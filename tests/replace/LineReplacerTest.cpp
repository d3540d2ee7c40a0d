// The replacement of one text, line by line: the edge cases where the whole-
// text search could part from the per-line procedure (character starts at
// line starts, a lead byte before an LF, searches holding LFs), and a
// randomized comparison with the literal per-line reference.
#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <string>

#include "replace/PairSet.h"
#include "tests/common/RunTestSupport.h"

namespace {

struct TextCase {
  const char* name;
  std::string text, search, replacement;  // search and replacement decoded
  std::string expected;
  std::size_t replacements;
};

void PrintTo(const TextCase& c, std::ostream* os) { *os << c.name; }

class LineReplacerCases : public ::testing::TestWithParam<TextCase> {};

// The rewrite over the bytes of a file in text form, joined.
std::string RewrittenFileBytes(const LineReplacer& replacer, const std::string& bytes,
                               std::size_t* count) {
  std::string out;
  *count = replacer.RewriteFileBytes(bytes.data(), bytes.size(),
                                     [&out](const char* p, std::size_t n) { out.append(p, n); });
  return out;
}

// Texts that a file in text form can hold: no CR, no 0x1A, no NUL.
bool FitsTextForm(const std::string& text) {
  return text.find_first_of(std::string("\r\x1A\0", 3)) == std::string::npos;
}

TEST_P(LineReplacerCases, RewritesAsTheReference) {
  const TextCase& c = GetParam();
  std::size_t count = 99;
  const LineReplacer replacer(c.search, c.replacement);
  const std::string got = RewriteText(replacer, c.text.data(), c.text.size(), &count);
  EXPECT_EQ(got, c.expected);
  EXPECT_EQ(count, c.replacements);
  // Over the file's own bytes: the same rewrite in file form.
  if (FitsTextForm(c.text)) {
    std::size_t fileCount = 99;
    EXPECT_EQ(RewrittenFileBytes(replacer, reference::FileBytesOfText(c.text), &fileCount),
              reference::FileBytesOfText(c.expected));
    EXPECT_EQ(fileCount, c.replacements);
  }
  // The reference agrees, so the table itself is right.
  const reference::Rewritten ref = reference::RewriteText(c.text, c.search, c.replacement);
  EXPECT_EQ(ref.text, c.expected);
  EXPECT_EQ(ref.replacements, c.replacements);
}

const std::string kLong(2000, 'q');

INSTANTIATE_TEST_SUITE_P(
    Edges, LineReplacerCases,
    ::testing::Values(
        TextCase{"EveryLine", "xa\nay\n", "a", "b", "xb\nby\n", 2},
        TextCase{"EmptyText", "", "a", "b", "", 0},
        TextCase{"EmptySearchChangesNothing", "a\nb", "", "x", "a\nb", 0},
        TextCase{"LastLineWithoutLf", "a\nxa", "a", "b", "b\nxb", 2},
        TextCase{"NoLfAtAll", "aaa", "aa", "b", "ba", 1},
        TextCase{"InsertedTextNotSearchedAgain", "aaa", "a", "aa", "aaaaaa", 3},
        TextCase{"EmptyReplacement", "abcabc", "bc", "", "aa", 2},
        // 0x82 takes the LF as its second byte: an LF search has no match here...
        TextCase{"LeadByteTakesTheLf", "a\x82\n", "\n", "X", "a\x82\n", 0},
        // ...but 0x82 0x82 is one character, and the LF stands at a start.
        TextCase{"PairBeforeTheLf", "\x82\x82\n", "\n", "X", "\x82\x82X", 1},
        // Half-width katakana is one byte: the LF after ｱ ends the line.
        TextCase{"KatakanaBeforeTheLf", "a\xB1\n", "\n", "X", "a\xB1X", 1},
        // Only the start of a match is bound to a character start.
        TextCase{"MatchEndingInTheTakenLf", "a\x82\n", "\x82\n", "X", "aX", 1},
        // After an LF taken by a lead byte the next line still starts afresh.
        TextCase{"NextLineStartsAfterTakenLf", "\x82\nab", "a", "x", "\x82\nxb", 1},
        TextCase{"LfAfterTakenLfMatches", "\x82\n\n", "\n", "X", "\x82\nX", 1},
        // An LF inside the search is a line break: it matches across lines.
        TextCase{"LfInsideSearchMatchesALineBreak", "a\nb\na\nb", "a\nb", "X", "X\nX", 2},
        TextCase{"SearchOfTwoLineBreaks", "x\n\n\ny\n", "\n\n", "-", "x-\ny\n", 1},
        TextCase{"SearchStartingWithLf", "a\nb\nb", "\nb", "", "a", 2},
        // ...still only from a character start: 0x82 takes the LF after it.
        TextCase{"LeadByteTakesTheLfOfASpanningSearch", "\x82\nb\nb", "\nb", "Z", "\x82\nbZ", 1},
        TextCase{"SpanningSearchWithDoubleByteText",
                 "\x8F\x49\x82\xED\x82\xE8\n\x8E\x6E\x82\xDF\n",  // 終わり LF 始め LF
                 "\x82\xE8\n\x8E\x6E", "/", "\x8F\x49\x82\xED/\x82\xDF\n", 1},
        // A text has no CR: a search holding one never matches, also where
        // the file's bytes hold the CR of a CR LF.
        TextCase{"SearchHoldingCrNeverMatches", "a\x82\nb\n", "\x82\r", "X", "a\x82\nb\n", 0},
        TextCase{"CrLfSearchNeverMatches", "a\nb\n", "\r\n", "X", "a\nb\n", 0},
        TextCase{"ReplacementWithCrAndLf", "a b", " ", "\r\n", "a\r\nb", 1},
        TextCase{"SearchEndingInLfTakesLineEnd", "ab\nab\nab", "b\n", "c", "acacab", 2},
        TextCase{"SecondByteBackslashIsNoMatch", "\x95\x5C\\\n", "\\", "/", "\x95\x5C/\n", 1},
        TextCase{"LeadByteTakesTheLetter", "\x82\x41\x41", "A", "x", "\x82\x41x", 1},
        TextCase{"KatakanaLeavesTheLetter", "\xB1\x41\x41", "A", "x", "\xB1xx", 2},
        // ｱ表 then a backslash: only the real backslash is replaced.
        TextCase{"KatakanaThenSecondByteBackslash", "\xB1\x95\x5C\\\n", "\\", "/",
                 "\xB1\x95\x5C/\n", 1},
        TextCase{"LeadByteSearchMatchesFirstByte", "\x82\xA0", "\x82", "x", "x\xA0", 1},
        TextCase{"ReplacementWithLf", "a b", " ", "\n", "a\nb", 1},
        // A match resumes at a fresh character start, even inside a pair.
        TextCase{"CharacterStartsRestartAfterMatch", "\x82\x82\x82", "\x82", "x", "xxx", 3},
        TextCase{"LongSearch", "x" + kLong + "\n" + kLong, kLong, "y", "xy\ny", 2}),
    [](const ::testing::TestParamInfo<TextCase>& info) { return std::string(info.param.name); });

TEST(LineReplacer, CanMatchUnlessEmpty) {
  EXPECT_FALSE(LineReplacer("", "x").CanMatch());
  EXPECT_TRUE(LineReplacer("a\nb", "x").CanMatch());
  EXPECT_TRUE(LineReplacer("\n\n", "x").CanMatch());
  EXPECT_TRUE(LineReplacer("a\n", "x").CanMatch());
  EXPECT_TRUE(LineReplacer("\n", "x").CanMatch());
  EXPECT_TRUE(LineReplacer("ab", "x").CanMatch());
}

// Texts full of the bytes that matter: lead bytes, bytes above 0x7F that are
// characters of their own (half-width katakana 0xB1, 0x80, 0xFF), 0x5C, LF,
// CR, 0x1A and letters.
std::string RandomBytes(std::mt19937& random, std::size_t maxLength) {
  static const char kPool[] = {'\x81', '\x82', '\xB1', '\xFF', '\x80', '\x5C',
                               '\n',   '\r',   '\x1A', 'a',    'b',    'n'};
  std::string s(std::uniform_int_distribution<std::size_t>(0, maxLength)(random), ' ');
  for (char& c : s) c = kPool[random() % sizeof kPool];
  return s;
}

TEST(LineReplacer, FileBytesInTextFormRewriteAsTheirText) {
  std::mt19937 random(20261216);
  for (int i = 0; i < 30000; ++i) {
    std::string text = RandomBytes(random, 120);
    text.erase(std::remove_if(text.begin(), text.end(), [](char c) { return c == '\r' || c == '\x1A'; }),
               text.end());
    std::string search = RandomBytes(random, 4);  // a CR now and then
    if (search.empty() && i % 2) search = "a";
    const std::string replacement = RandomBytes(random, 3);
    const reference::Rewritten want = reference::RewriteText(text, search, replacement);
    std::size_t count = 0;
    ASSERT_EQ(RewrittenFileBytes(LineReplacer(search, replacement), reference::FileBytesOfText(text), &count),
              reference::FileBytesOfText(want.text))
        << "case " << i;
    ASSERT_EQ(count, want.replacements) << "case " << i;
  }
}

TEST(LineReplacer, RandomTextsMatchTheReference) {
  std::mt19937 random(20240917);
  for (int i = 0; i < 30000; ++i) {
    const std::string text = RandomBytes(random, 120);
    std::string search = RandomBytes(random, 4);
    if (search.empty() && i % 2) search = "a";  // mostly non-empty
    const std::string replacement = RandomBytes(random, 3);
    std::size_t count = 0;
    const std::string got =
        RewriteText(LineReplacer(search, replacement), text.data(), text.size(), &count);
    const reference::Rewritten want = reference::RewriteText(text, search, replacement);
    ASSERT_EQ(got, want.text) << "case " << i;
    ASSERT_EQ(count, want.replacements) << "case " << i;
    // A search with no LF but at its end gives what the line pieces give.
    const std::size_t lf = search.find('\n');
    if (lf == std::string::npos || lf + 1 == search.size()) {
      ASSERT_EQ(got, reference::RewriteLines(text, search, replacement).text) << "case " << i;
    }
  }
}

}  // namespace
