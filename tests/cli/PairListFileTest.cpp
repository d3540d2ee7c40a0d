// The list file: a table of good and bad files in each encoding (Shift-JIS,
// UTF-8 with and without its mark) read in each form of the pairs (code
// page 932, UTF-8, as read); and lists written by PairListFileText and
// PairListFileTextOfUnicode read back the same.
#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "replace/PairListFile.h"

namespace {

PairListRead Read(const std::string& bytes) { return ParsePairList(bytes, PairListForm::ShiftJis); }

struct ListCase {
  const char* name;
  std::string bytes;
  std::vector<ReplacePair> pairs;  // when good
  PairListProblem problem = PairListProblem::None;
  std::size_t line = 0;
  std::string detail = "";  // part of the problem's text
  PairListForm form = PairListForm::ShiftJis;
  bool unicode = false;  // the pairs come as UTF-8
};

void PrintTo(const ListCase& c, std::ostream* os) { *os << c.name; }

class ListFile : public ::testing::TestWithParam<ListCase> {};

TEST_P(ListFile, ReadsAsTheTableSays) {
  const ListCase& c = GetParam();
  const PairListRead read = ParsePairList(c.bytes, c.form);
  EXPECT_EQ(read.problem, c.problem);
  if (c.problem == PairListProblem::None) {
    ASSERT_TRUE(read.ok) << PairListProblemText(read);
    EXPECT_EQ(read.pairs, c.pairs);
    EXPECT_EQ(read.unicode, c.unicode);
    return;
  }
  EXPECT_FALSE(read.ok);
  EXPECT_TRUE(read.pairs.empty()) << "nothing of a bad list is kept";
  EXPECT_EQ(read.line, c.line);
  const std::string text = PairListProblemText(read);
  if (c.line > 0) {
    EXPECT_EQ(text.rfind("line " + std::to_string(c.line) + ": ", 0), 0u) << text;
  } else {
    EXPECT_NE(text.rfind("line ", 0), 0u) << "a problem of no line: " << text;
  }
  EXPECT_NE(text.find(c.detail), std::string::npos) << text;
}

const std::string kHyo = "\x95\x5C";  // 表 in Shift-JIS: 0x5C is its second byte
const std::string kUra = "\x97\xA0";  // 裏
// Characters code page 932 cannot hold, in UTF-8.
const std::string kYoshi = "\xF0\xA0\xAE\xB7";  // 𠮷 (U+20BB7)
const std::string kSmile = "\xF0\x9F\x98\x80";  // U+1F600
// Characters it holds, in UTF-8.
const std::string kCircled1 = "\xE2\x91\xA0";   // ① (87 40)
const std::string kRoman2 = "\xE2\x85\xA1";     // Ⅱ (87 55)
const std::string kA = "\xE3\x81\x82";          // あ: 82 is a lead byte of Shift-JIS
const std::string kHyoUtf8 = "\xE8\xA1\xA8", kUraUtf8 = "\xE8\xA3\x8F";
constexpr PairListForm kUnicode = PairListForm::Unicode, kAsRead = PairListForm::AsRead;

INSTANTIATE_TEST_SUITE_P(
    Cases, ListFile,
    ::testing::Values(
        ListCase{"ShiftJis", "a\tb\r\n" + kHyo + "\t" + kUra + "\r\n", {{"a", "b"}, {kHyo, kUra}}},
        ListCase{"SecondByte5CIsNoEscape", kHyo + "n\t" + kHyo + "\\\\\n", {{kHyo + "n", kHyo + "\\"}}},
        ListCase{"Escapes", "a\\tb\\\\\tc\\nd\n", {{"a\tb\\", "c\nd"}}},
        ListCase{"CommentsEmptyLinesAndNoLastLineEnd", "# pairs\n\n\r\n#a\tb\nx\ty", {{"x", "y"}}},
        ListCase{"EmptyReplacement", "x\t\n", {{"x", ""}}},
        // A list without a pair would apply nothing: refused as an empty search is.
        ListCase{"OnlyComments", "# nothing\n", {}, PairListProblem::NoPair, 0, "no pair"},
        ListCase{"EmptyFile", "", {}, PairListProblem::NoPair, 0, "no pair"},
        ListCase{"CommentsAndEmptyLinesOnly", "\xEF\xBB\xBF# a\tb\r\n\r\n\n#\tc", {}, PairListProblem::NoPair, 0,
                 "no pair", kAsRead},
        // The text that a search meets holds no CR: one in a search could
        // never match (one in a replacement is written as it is).
        ListCase{"CrInSearch", "a\tb\nx\ry\tz\r\n", {}, PairListProblem::CrInSearch, 2, "CR"},
        ListCase{"CrAfterALeadByte", "a\tb\r\n#\r\n" + kHyo.substr(0, 1) + "\r\tz\n", {}, PairListProblem::CrInSearch, 3,
                 "CR"},
        ListCase{"CrInUtf8Search", "\xEF\xBB\xBF" + kA + "\r\t" + kSmile + "\n", {}, PairListProblem::CrInSearch, 1,
                 "CR", kUnicode},
        ListCase{"CrInReplacementIsKept", "a\tb\rc\r\n", {{"a", "b\rc"}}},
        ListCase{"Utf8", "\xE8\xA1\xA8\t\xE8\xA3\x8F\n", {{kHyo, kUra}}},
        ListCase{"Utf8WithMark", "\xEF\xBB\xBF# c\n\xEF\xBD\xB1\ta\n", {{"\xB1", "a"}}},
        ListCase{"Utf8MarkAloneOnAsciiLines", "\xEF\xBB\xBF" "a\tb\n", {{"a", "b"}}},
        ListCase{"Utf8NotInShiftJis", "a\tb\nc\t\xF0\x9F\x98\x80\n", {}, PairListProblem::NotShiftJis, 2,
                 "U+1F600"},
        ListCase{"Utf8MarkThenBadUtf8", "\xEF\xBB\xBF" "a\t\xFF\n", {}, PairListProblem::NotText, 1,
                 "not valid"},
        ListCase{"TabMissing", "a\tb\n# c\nab\n", {}, PairListProblem::TabMissing, 3, "no tab"},
        ListCase{"SecondTab", "a\tb\tc\n", {}, PairListProblem::SecondTab, 1, "\\t"},
        ListCase{"EmptySearch", "\tb\n", {}, PairListProblem::EmptySearch, 1, "empty"},
        ListCase{"Duplicate", "a\tb\nc\td\r\na\tc\n", {}, PairListProblem::DuplicateSearch, 3, "line 1"},
        ListCase{"DuplicateInUtf8", "\xE8\xA1\xA8\ta\n" "b\tc\n\xE8\xA1\xA8\tb\n", {},
                 PairListProblem::DuplicateSearch, 3, "line 1"},
        ListCase{"BadEscapeInSearch", "a\\x\tb\n", {}, PairListProblem::BadEscape, 1, "backslash"},
        ListCase{"BackslashAtTheEnd", "a\tb\nb\tc\\\n", {}, PairListProblem::BadEscape, 2, "backslash"},
        ListCase{"ShiftJisBadLineNumberedAmongComments", "#1\n#2\n" + kHyo + "\n", {},
                 PairListProblem::TabMissing, 3, "no tab"},
        // As Unicode: any character, as a typed pair.
        ListCase{"Utf8BeyondShiftJisAsUnicode",
                 "\xEF\xBB\xBF" + kYoshi + "\t" + kSmile + "\r\n" + kCircled1 + "\t" + kRoman2 + "\r\n" + kSmile + "\t\n",
                 {{kYoshi, kSmile}, {kCircled1, kRoman2}, {kSmile, ""}}, PairListProblem::None, 0, "", kUnicode, true},
        ListCase{"Utf8WithoutMarkAsRead", kSmile + "\\n\t" + kHyoUtf8 + "\n",
                 {{kSmile + "\n", kHyoUtf8}}, PairListProblem::None, 0, "", kAsRead, true},
        ListCase{"Utf8EscapeAfterALeadByteOfShiftJis", kA + "\\t\t" + kA + "\\\\\n",
                 {{kA + "\t", kA + "\\"}}, PairListProblem::None, 0, "", kUnicode, true},
        ListCase{"ShiftJisAsUnicode", kHyo + "n\t" + kHyo + "\\\\\r\n" + kUra + "\t\\t\r\n",
                 {{kHyoUtf8 + "n", kHyoUtf8 + "\\"}, {kUraUtf8, "\t"}}, PairListProblem::None, 0, "", kUnicode, true},
        ListCase{"ShiftJisAsReadStaysShiftJis", kHyo + "\t" + kUra + "\n", {{kHyo, kUra}}, PairListProblem::None, 0,
                 "", kAsRead, false},
        ListCase{"ShiftJisNoCharacterAsUnicode", "a\tb\nc\t\x85\x40\n", {}, PairListProblem::NotText, 2, "Shift-JIS",
                 kUnicode},
        ListCase{"Utf8BadAsUnicode", "\xEF\xBB\xBF" "a\tb\n" "a" + kSmile.substr(0, 3) + "\tb\n", {},
                 PairListProblem::NotText, 2, "not valid", kUnicode},
        ListCase{"DuplicateBeyondShiftJis", kSmile + "\ta\n" + kYoshi + "\tb\n" + kSmile + "\tc\n", {},
                 PairListProblem::DuplicateSearch, 3, "line 1", kAsRead},
        ListCase{"EmptySearchAsUnicode", "a\t" + kSmile + "\n\t" + kSmile + "\n", {}, PairListProblem::EmptySearch, 2,
                 "empty", kUnicode},
        ListCase{"BadEscapeAsUnicode", kSmile + "\\q\tb\n", {}, PairListProblem::BadEscape, 1, "backslash",
                 kUnicode},
        // In code page 932 (a run reading every file as Shift-JIS), a
        // character it holds is converted, one it lacks refused.
        ListCase{"Utf8HeldByShiftJis", kCircled1 + "\t" + kRoman2 + "\n", {{"\x87\x40", "\x87\x55"}}},
        ListCase{"Utf8BeyondShiftJisInShiftJis", "a\tb\n" + kYoshi + "\tc\n", {}, PairListProblem::NotShiftJis, 2,
                 "U+20BB7"}),
    [](const ::testing::TestParamInfo<ListCase>& info) { return std::string(info.param.name); });

// Up to 5 pairs of fields made of up to 4 pieces each; each search starts
// with "s" and its index, so that none is empty, repeated or a comment.
std::vector<ReplacePair> RandomPairs(const std::vector<std::string>& pieces, std::mt19937& random) {
  std::vector<ReplacePair> pairs;
  for (std::size_t k = random() % 6; k > 0; --k) {
    ReplacePair pair{"s" + std::to_string(pairs.size()), ""};
    for (std::size_t n = random() % 5; n > 0; --n) pair.search += pieces[random() % pieces.size()];
    for (std::size_t n = random() % 5; n > 0; --n) pair.replacement += pieces[random() % pieces.size()];
    pairs.push_back(pair);
  }
  return pairs;
}

// Lists of fields holding backslashes, tabs, LFs, a 0x5C second byte and '#'
// (not first in a search) are written and read back as they were.
TEST(ListFile, WrittenListsReadBackTheSame) {
  const std::vector<std::string> pieces = {"\\", "\t", "\n", kHyo, "a", "#", "\xB1", "n"};
  std::mt19937 random(20);
  for (int i = 0; i < 500; ++i) {
    const std::vector<ReplacePair> pairs = RandomPairs(pieces, random);
    for (const ReplacePair& pair : pairs) ASSERT_TRUE(PairCanBeWritten(pair));
    const PairListRead read = Read(PairListFileText(pairs));
    if (pairs.empty()) {  // no list without a pair is read
      ASSERT_EQ(read.problem, PairListProblem::NoPair) << "case " << i;
      continue;
    }
    ASSERT_TRUE(read.ok) << PairListProblemText(read);
    ASSERT_EQ(read.pairs, pairs) << "case " << i;
  }
  EXPECT_FALSE(PairCanBeWritten({"", "y"}));
}

// A search that starts with '#' is written "\#...", which reads back as
// that search, not as a comment, in Shift-JIS and in UTF-8 (after the
// mark); a line written "#..." stays a comment, and "\\#" a backslash and
// a '#'.
TEST(ListFile, ASearchStartingWithHashReadsBack) {
  const std::vector<ReplacePair> pairs = {{"#x", "y"}, {"#", "#"}, {"##", "\\"}, {"\\#", "z"}, {"a#", "b"}};
  ASSERT_TRUE(PairCanBeWritten(pairs[0]));
  const std::string text = PairListFileText(pairs);
  EXPECT_EQ(text.substr(0, 7), "\\#x\ty\r\n");
  const PairListRead read = Read(text);
  ASSERT_TRUE(read.ok) << PairListProblemText(read);
  EXPECT_EQ(read.pairs, pairs);
  std::vector<ReplacePair> unicode = pairs;
  unicode.push_back({"#" + kSmile, kSmile});  // makes the file UTF-8
  const std::string utf8 = PairListFileTextOfUnicode(unicode);
  ASSERT_EQ(utf8.substr(0, 3), "\xEF\xBB\xBF");
  const PairListRead readUtf8 = ParsePairList(utf8, PairListForm::Unicode);
  ASSERT_TRUE(readUtf8.ok) << PairListProblemText(readUtf8);
  EXPECT_EQ(readUtf8.pairs, unicode);
  const PairListRead comment = Read("#x\ty\r\n\\\\#\tz\r\n");
  ASSERT_TRUE(comment.ok) << PairListProblemText(comment);
  EXPECT_EQ(comment.pairs, (std::vector<ReplacePair>{{"\\#", "z"}}));
}

// Lists of UTF-8 fields, with characters code page 932 lacks or not, are
// written (in Shift-JIS when it holds them all, else in UTF-8 with its
// mark) and read back the same.
TEST(ListFile, WrittenUnicodeListsReadBackTheSame) {
  const std::vector<std::string> pieces = {"\\", "\t", "\n", kHyoUtf8, "a", "#", kA, kCircled1, kSmile, kYoshi};
  std::mt19937 random(21);
  for (int i = 0; i < 500; ++i) {
    const std::vector<ReplacePair> pairs = RandomPairs(pieces, random);
    std::vector<ReplacePair> cp932;
    const bool held = PairsInShiftJis(pairs, cp932);
    const std::string text = PairListFileTextOfUnicode(pairs);
    EXPECT_EQ(text.compare(0, 3, "\xEF\xBB\xBF") == 0, !held) << "case " << i;
    if (held) {
      EXPECT_EQ(text, PairListFileText(cp932)) << "case " << i;
    }
    const PairListRead read = ParsePairList(text, PairListForm::Unicode);
    if (pairs.empty()) {  // no list without a pair is read
      ASSERT_EQ(read.problem, PairListProblem::NoPair) << "case " << i;
      continue;
    }
    ASSERT_TRUE(read.ok) << PairListProblemText(read);
    ASSERT_EQ(read.pairs, pairs) << "case " << i;
  }
}

// The pair that code page 932 cannot hold is named with its character.
TEST(ListFile, PairsInShiftJisNamesThePairRefused) {
  std::vector<ReplacePair> cp932;
  std::size_t index = 0;
  char32_t refused = 0;
  EXPECT_FALSE(PairsInShiftJis({{"a", "b"}, {kCircled1, kRoman2}, {"c", "d" + kYoshi}}, cp932, &index, &refused));
  EXPECT_EQ(index, 2u);
  EXPECT_EQ(refused, U'\U00020BB7');
  EXPECT_TRUE(cp932.empty());
  ASSERT_TRUE(PairsInShiftJis({{"a", "b"}, {kCircled1, kRoman2}}, cp932));
  EXPECT_EQ(cp932, (std::vector<ReplacePair>{{"a", "b"}, {"\x87\x40", "\x87\x55"}}));
}

// What a list may hold, as the window's pair editor and the settings ask
// it of one pair: the same refusals as a list file's line.
TEST(ListFile, CheckPairRefusesWhatAListFileRefuses) {
  const std::vector<ReplacePair> pairs = {{"a", "b"}, {"c", "d"}};
  std::size_t other = 99;
  EXPECT_EQ(CheckPair(pairs, {"", "x"}, 2, &other), PairListProblem::EmptySearch);
  EXPECT_EQ(CheckPair(pairs, {"x\ry", "x"}, 2, &other), PairListProblem::CrInSearch);
  EXPECT_EQ(CheckPair(pairs, {"x", "y\rz"}, 2, &other), PairListProblem::None);
  EXPECT_EQ(CheckPair(pairs, {"c", "x"}, 2, &other), PairListProblem::DuplicateSearch);
  EXPECT_EQ(other, 1u);
  EXPECT_EQ(CheckPair(pairs, {"c", "x"}, 1, &other), PairListProblem::None) << "in its own place";
}

}  // namespace
