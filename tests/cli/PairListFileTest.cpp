// The list file: a table of good and bad files in each encoding (Shift-JIS,
// UTF-8 with and without its mark) read with the tool's own UTF-8
// conversion; and lists written by PairListFileText read back the same.
#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "replace/PairListFile.h"
#include "cli/ShiftJis.h"

namespace {

PairListRead Read(const std::string& bytes) {
  return ParsePairList(bytes, [](const std::string& utf8, std::string& shiftJis, std::string& problem) {
    Conversion conversion = Utf8ToShiftJis(utf8);
    shiftJis = conversion.bytes;
    problem = conversion.problem;
    return conversion.ok;
  });
}

struct ListCase {
  const char* name;
  std::string bytes;
  std::vector<ReplacePair> pairs;  // when good
  PairListProblem problem = PairListProblem::None;
  std::size_t line = 0;
  std::string detail = "";  // part of the problem's text
};

void PrintTo(const ListCase& c, std::ostream* os) { *os << c.name; }

class ListFile : public ::testing::TestWithParam<ListCase> {};

TEST_P(ListFile, ReadsAsTheTableSays) {
  const ListCase& c = GetParam();
  const PairListRead read = Read(c.bytes);
  EXPECT_EQ(read.problem, c.problem);
  if (c.problem == PairListProblem::None) {
    ASSERT_TRUE(read.ok) << PairListProblemText(read);
    EXPECT_EQ(read.pairs, c.pairs);
    return;
  }
  EXPECT_FALSE(read.ok);
  EXPECT_TRUE(read.pairs.empty()) << "nothing of a bad list is kept";
  EXPECT_EQ(read.line, c.line);
  const std::string text = PairListProblemText(read);
  EXPECT_EQ(text.rfind("line " + std::to_string(c.line) + ": ", 0), 0u) << text;
  EXPECT_NE(text.find(c.detail), std::string::npos) << text;
}

const std::string kHyo = "\x95\x5C";  // 表 in Shift-JIS: 0x5C is its second byte
const std::string kUra = "\x97\xA0";  // 裏

INSTANTIATE_TEST_SUITE_P(
    Cases, ListFile,
    ::testing::Values(
        ListCase{"ShiftJis", "a\tb\r\n" + kHyo + "\t" + kUra + "\r\n", {{"a", "b"}, {kHyo, kUra}}},
        ListCase{"SecondByte5CIsNoEscape", kHyo + "n\t" + kHyo + "\\\\\n", {{kHyo + "n", kHyo + "\\"}}},
        ListCase{"Escapes", "a\\tb\\\\\tc\\nd\n", {{"a\tb\\", "c\nd"}}},
        ListCase{"CommentsEmptyLinesAndNoLastLineEnd", "# pairs\n\n\r\n#a\tb\nx\ty", {{"x", "y"}}},
        ListCase{"EmptyReplacement", "x\t\n", {{"x", ""}}},
        ListCase{"OnlyComments", "# nothing\n", {}},
        ListCase{"EmptyFile", "", {}},
        ListCase{"Utf8", "\xE8\xA1\xA8\t\xE8\xA3\x8F\n", {{kHyo, kUra}}},
        ListCase{"Utf8WithMark", "\xEF\xBB\xBF# c\n\xEF\xBD\xB1\ta\n", {{"\xB1", "a"}}},
        ListCase{"Utf8MarkAloneOnAsciiLines", "\xEF\xBB\xBF" "a\tb\n", {{"a", "b"}}},
        ListCase{"Utf8NotInShiftJis", "a\tb\nc\t\xF0\x9F\x98\x80\n", {}, PairListProblem::NotShiftJis, 2,
                 "U+1F600"},
        ListCase{"Utf8MarkThenBadUtf8", "\xEF\xBB\xBF" "a\t\xFF\n", {}, PairListProblem::NotShiftJis, 1,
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
                 PairListProblem::TabMissing, 3, "no tab"}),
    [](const ::testing::TestParamInfo<ListCase>& info) { return std::string(info.param.name); });

// Lists of fields holding backslashes, tabs, LFs, a 0x5C second byte and '#'
// (not first in a search) are written and read back as they were.
TEST(ListFile, WrittenListsReadBackTheSame) {
  const std::vector<std::string> pieces = {"\\", "\t", "\n", kHyo, "a", "#", "\xB1", "n"};
  std::mt19937 random(20);
  for (int i = 0; i < 500; ++i) {
    std::vector<ReplacePair> pairs;
    for (std::size_t k = random() % 6; k > 0; --k) {
      ReplacePair pair{"s" + std::to_string(pairs.size()), ""};
      for (std::size_t n = random() % 5; n > 0; --n) pair.search += pieces[random() % pieces.size()];
      for (std::size_t n = random() % 5; n > 0; --n) pair.replacement += pieces[random() % pieces.size()];
      ASSERT_TRUE(PairCanBeWritten(pair));
      pairs.push_back(pair);
    }
    const PairListRead read = Read(PairListFileText(pairs));
    ASSERT_TRUE(read.ok) << PairListProblemText(read);
    ASSERT_EQ(read.pairs, pairs) << "case " << i;
  }
  EXPECT_FALSE(PairCanBeWritten({"#x", "y"}));
  EXPECT_FALSE(PairCanBeWritten({"", "y"}));
}

}  // namespace
