// The unified diff of --diff: hunks as diff -u writes them (context, the
// merging of close changes, ranges, a last line without a line end), the
// lines a search that takes an LF joins, long lines of many matches, on
// random texts the proof that the diff applied to the old text gives
// exactly the text the run writes and that it is byte for byte the diff
// made the plain way (DiffModel.h), and a stop that ends the making.
#include <gtest/gtest.h>

#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "replace/ReplaceRun.h"
#include "cli/UnifiedDiff.h"
#include "tests/cli/DiffModel.h"
#include "tests/common/Matchers.h"

namespace {

std::string Diff(const std::string& text, const std::string& search, const std::string& replacement,
                 const LineToOutput& toOutput = [](const char* p, std::size_t n) { return std::string(p, n); }) {
  std::ostringstream out;
  WriteUnifiedDiff(out, "d/f.txt", text.data(), text.size(), ShiftJisMatcher(PairSet::FromTyped(search, replacement)), toOutput);
  return out.str();
}

std::string Numbered(int from, int to, int changed = 0, const std::string& as = "") {
  std::string s;
  for (int i = from; i <= to; ++i) s += (i == changed ? as : std::to_string(i)) + "\n";
  return s;
}

struct DiffCase {
  const char* name;
  std::string text, search, replacement;  // search and replacement as typed
  std::string expected;
};

void PrintTo(const DiffCase& c, std::ostream* os) { *os << c.name; }

class UnifiedDiffCases : public ::testing::TestWithParam<DiffCase> {};

TEST_P(UnifiedDiffCases, AreWrittenAsDiffUWritesThem) {
  const DiffCase& c = GetParam();
  EXPECT_EQ(Diff(c.text, c.search, c.replacement), c.expected);
}

const std::string kHead = "--- a/d/f.txt\t\n+++ b/d/f.txt\t\n";

INSTANTIATE_TEST_SUITE_P(
    Hunks, UnifiedDiffCases,
    ::testing::Values(
        DiffCase{"NothingChanges", "a\nb\n", "q", "z", ""},
        DiffCase{"IdenticalReplacement", "a\nb\n", "a", "a", ""},
        DiffCase{"OneLineWithContext", Numbered(1, 9, 5, "x"), "x", "y",
                 kHead + "@@ -2,7 +2,7 @@\n 2\n 3\n 4\n-x\n+y\n 6\n 7\n 8\n"},
        DiffCase{"FirstLine", "x\nb\n", "x", "y", kHead + "@@ -1,2 +1,2 @@\n-x\n+y\n b\n"},
        // Six unchanged lines between two changes: one hunk; seven: two.
        DiffCase{"SixApartShareAHunk", "x\n" + Numbered(2, 7) + "x\n", "x", "y",
                 kHead + "@@ -1,8 +1,8 @@\n-x\n+y\n 2\n 3\n 4\n 5\n 6\n 7\n-x\n+y\n"},
        DiffCase{"SevenApartAreTwoHunks", "x\n" + Numbered(2, 8) + "x\n", "x", "y",
                 kHead + "@@ -1,4 +1,4 @@\n-x\n+y\n 2\n 3\n 4\n@@ -6,4 +6,4 @@\n 6\n 7\n 8\n-x\n+y\n"},
        DiffCase{"AdjacentLinesAreOneChange", "xa\nxb\n", "x", "", kHead + "@@ -1,2 +1,2 @@\n-xa\n-xb\n+a\n+b\n"},
        DiffCase{"LastLineWithoutLineEnd", "a\nx", "x", "y",
                 kHead + "@@ -1,2 +1,2 @@\n a\n-x\n\\ No newline at end of file\n+y\n"
                         "\\ No newline at end of file\n"},
        DiffCase{"LineEndAddedAtTheEnd", "a\nx", "x", "x\\n",
                 kHead + "@@ -1,2 +1,2 @@\n a\n-x\n\\ No newline at end of file\n+x\n"},
        DiffCase{"ReplacementAddsALine", "a b\nc\n", " ", "\\n", kHead + "@@ -1,2 +1,3 @@\n-a b\n+a\n+b\n c\n"},
        // A line made of what it was plus more shows the rest as added.
        DiffCase{"LineKeptAndOneAddedBeforeIt", "x\nb\n", "x", "y\\nx", kHead + "@@ -1,2 +1,3 @@\n+y\n x\n b\n"},
        // The search takes the LF: the next line joins the changed one.
        DiffCase{"JoinedWithTheNextLine", "a\nxb\ncd\ne\n", "b\\n", "",
                 kHead + "@@ -1,4 +1,3 @@\n a\n-xb\n-cd\n+xcd\n e\n"},
        DiffCase{"EveryLineRemoved", "a\n", "a\\n", "", kHead + "@@ -1 +0,0 @@\n-a\n"},
        DiffCase{"LinesCountedInTheNewFile", "x\n" + Numbered(2, 9) + "x\n", "x", "y\\ny",
                 kHead + "@@ -1,4 +1,5 @@\n-x\n+y\n+y\n 2\n 3\n 4\n@@ -7,4 +8,5 @@\n 7\n 8\n 9\n-x\n+y\n+y\n"}),
    [](const ::testing::TestParamInfo<DiffCase>& info) { return std::string(info.param.name); });

// Names as GNU diff 3.8 writes them (`diff -u "a/my file.txt" ...`), each
// followed by a tab; bytes from 0x80 up are left as they are.
TEST(UnifiedDiff, HeadersQuoteNamesAsGnuDiffDoes) {
  const struct {
    std::string path, name;
  } cases[] = {
      {"plain.txt", "a/plain.txt"},
      {"my file.txt", "\"a/my file.txt\""},
      {"tab\tx.txt", "\"a/tab\\tx.txt\""},
      {"q\"uote.txt", "\"a/q\\\"uote.txt\""},
      {"back\\slash.txt", "\"a/back\\\\slash.txt\""},
      {"bell\x07.txt", "\"a/bell\\007.txt\""},
      {"\x93\xFA\x96\x7B.txt", "a/\x93\xFA\x96\x7B.txt"},  // 日本.txt in Shift-JIS
  };
  for (const auto& c : cases) {
    std::ostringstream out;
    const std::string text = "x\n";
    WriteUnifiedDiff(out, c.path, text.data(), text.size(), ShiftJisMatcher(PairSet::FromTyped("x", "y")),
                     [](const char* p, std::size_t n) { return std::string(p, n); });
    std::string plus = c.name;
    plus[plus[0] == '"' ? 1 : 0] = 'b';
    EXPECT_EQ(out.str().substr(0, out.str().find("@@")), "--- " + c.name + "\t\n+++ " + plus + "\t\n")
        << c.path;
  }
}

TEST(UnifiedDiff, EachLineGoesThroughTheOutputConversion) {
  const std::string got = Diff("x\ny\n", "x", "z", [](const char* p, std::size_t n) {
    return "<" + std::string(p, n) + ">";
  });
  EXPECT_EQ(got, kHead + "@@ -1,2 +1,2 @@\n-<x>\n+<z>\n <y>\n");
}

// Applies a unified diff to old, checking every context and removed line:
// written here from the format alone. Fails the test on a mismatch.
std::string Applied(const std::string& old, const std::string& diff) {
  auto lines = [](const std::string& s) {
    std::vector<std::string> out;
    for (std::size_t pos = 0; pos < s.size();) {
      const std::size_t lf = s.find('\n', pos);
      const std::size_t end = lf == std::string::npos ? s.size() : lf + 1;
      out.push_back(s.substr(pos, end - pos));
      pos = end;
    }
    return out;
  };
  const std::vector<std::string> oldLines = lines(old), diffLines = lines(diff);
  const std::string noLineEnd = "\\ No newline at end of file\n";
  std::string result;
  std::size_t at = 0;     // old lines taken so far
  bool newEnded = false;  // the new text's last line, without a line end, was written
  for (std::size_t i = 2; i < diffLines.size(); ++i) {
    const std::string& d = diffLines[i];
    if (d.compare(0, 4, "@@ -") == 0) {
      const std::size_t start = std::stoul(d.substr(4));
      const std::size_t from = start == 0 ? 0 : start - 1;
      EXPECT_GE(from, at) << "hunks out of order";
      for (; at < from; ++at) result += oldLines.at(at);
      continue;
    }
    if (d == noLineEnd) continue;
    std::string text = d.substr(1);
    const bool lastOfItsSide = i + 1 < diffLines.size() && diffLines[i + 1] == noLineEnd;
    if (lastOfItsSide) text.pop_back();
    if (d[0] == ' ' || d[0] == '-') {
      EXPECT_EQ(oldLines.at(at), text) << "old line " << at + 1;
      ++at;
      if (d[0] == ' ') result += text;
      if (lastOfItsSide) {
        EXPECT_EQ(at, oldLines.size()) << "a line end missing inside the old text";
      }
    } else {
      EXPECT_EQ(d[0], '+');
      result += text;
    }
    if (d[0] != '-') {
      EXPECT_FALSE(newEnded) << "a line end missing inside the new text";
      newEnded = lastOfItsSide;
    }
  }
  for (; at < oldLines.size(); ++at) result += oldLines[at];
  return result;
}

TEST(UnifiedDiff, AppliedToTheOldTextGivesWhatTheRunWrites) {
  static const char* const kPieces[] = {"a", "b", "x", "\n", "\n", "ab", "\x82", "\xB1"};
  static const char* const kTyped[] = {"a", "b", "\\n", "x", ""};
  std::mt19937 random(99);
  int diffs = 0;
  for (int i = 0; i < 20000; ++i) {
    std::string text, search, replacement;
    for (int n = static_cast<int>(random() % 30); n > 0; --n) text += kPieces[random() % 8];
    for (int n = 1 + static_cast<int>(random() % 2); n > 0; --n) search += kTyped[random() % 4];
    for (int n = static_cast<int>(random() % 3); n > 0; --n) replacement += kTyped[random() % 5];
    const std::string diff = Diff(text, search, replacement);
    const std::string want = RewriteText(ShiftJisMatcher(PairSet::FromTyped(search, replacement)), text.data(), text.size());
    if (diff.empty()) {
      ASSERT_EQ(want, text) << "case " << i << ": no diff for a changed text";
      continue;
    }
    ++diffs;
    ASSERT_EQ(diff.compare(0, kHead.size(), kHead), 0) << diff;
    ASSERT_EQ(Applied(text, diff), want) << "case " << i << "\n" << diff;
    if (::testing::Test::HasFailure()) FAIL() << "case " << i << "\n" << diff;
  }
  EXPECT_GT(diffs, 5000);
}

std::string Repeated(const std::string& piece, std::size_t times) {
  std::string s;
  for (std::size_t i = 0; i < times; ++i) s += piece;
  return s;
}

std::string Same(const char* p, std::size_t n) { return std::string(p, n); }

// Lines of 100,000 matches and more: the hunks are those of short lines.
TEST(UnifiedDiff, LongLinesOfManyMatchesAreWrittenWhole) {
  const std::string row = Repeated("ab", 100000), newRow = Repeated("xb", 100000);
  const struct {
    const char* name;
    std::string text, search, replacement, expected;
  } cases[] = {
      {"OneLineWithoutLineEnd", row, "a", "x",
       kHead + "@@ -1 +1 @@\n-" + row + "\n\\ No newline at end of file\n+" + newRow +
           "\n\\ No newline at end of file\n"},
      {"BetweenShortLines", "1\n2\n3\n4\n" + row + "\n5\n6\n7\n8\n", "a", "x",
       kHead + "@@ -2,7 +2,7 @@\n 2\n 3\n 4\n-" + row + "\n+" + newRow + "\n 5\n 6\n 7\n"},
      {"LongContext", row + "\nq\n" + row + "\n", "q", "z",
       kHead + "@@ -1,3 +1,3 @@\n " + row + "\n-q\n+z\n " + row + "\n"},
      // Each line's LF is taken: the three lines are one change, one line after.
      {"SearchTakesEachLf", row + "\n" + row + "\n" + row + "\n", "b\\n", "-",
       kHead + "@@ -1,3 +1 @@\n-" + row + "\n-" + row + "\n-" + row + "\n+" + row.substr(0, row.size() - 1) + "-" +
           row.substr(0, row.size() - 1) + "-" + row.substr(0, row.size() - 1) + "-\n\\ No newline at end of file\n"},
      // The match spans two lines; the long one comes out the same: context.
      {"SameLineAtTheStartIsContext", row + "\nq\n" + row + "\n", "\\nq\\n", "\\nz\\n",
       kHead + "@@ -1,3 +1,3 @@\n " + row + "\n-q\n+z\n " + row + "\n"},
  };
  for (const auto& c : cases) {
    std::ostringstream out;
    WriteUnifiedDiff(out, "d/f.txt", c.text.data(), c.text.size(), ShiftJisMatcher(PairSet::FromTyped(c.search, c.replacement)), Same);
    EXPECT_TRUE(out.str() == c.expected) << c.name << ": " << out.str().substr(0, 200);
  }
}

// Random texts of long and short lines, many matches in each, one pair or
// a list, searches that hold LFs: the same bytes as the plain model.
TEST(UnifiedDiff, IsTheDiffMadeThePlainWay) {
  static const char* const kPieces[] = {"a", "b", "x", "\n", "ab", "\x82", "\xB1", "\x82\xA0"};
  static const char* const kTyped[] = {"a", "b", "\\n", "x", "", "\x82\xA0"};
  std::mt19937 random(36);
  int diffs = 0;
  for (int i = 0; i < 1200; ++i) {
    std::string text;
    const int pieces = static_cast<int>(random() % 4 == 0 ? 1000 + random() % 2000 : random() % 40);
    const int lineEvery = 1 + static_cast<int>(random() % 3 == 0 ? 1000 : 8);  // long lines, or short ones
    for (int n = 0; n < pieces; ++n) text += random() % static_cast<unsigned>(lineEvery) == 0 ? "\n" : kPieces[random() % 8];
    std::vector<ReplacePair> pairs(random() % 3 == 0 ? 2 + random() % 2 : 1);  // a list every third case
    for (ReplacePair& pair : pairs) {
      for (int n = 1 + static_cast<int>(random() % 2); n > 0; --n) pair.search += kTyped[random() % 4];
      for (int n = static_cast<int>(random() % 3); n > 0; --n) pair.replacement += kTyped[random() % 6];
    }
    const Matcher replacer = ShiftJisMatcher(pairs.size() == 1 ? PairSet::FromTyped(pairs[0].search, pairs[0].replacement)
                                                                : PairSet([&pairs] {
                                                                    std::vector<ReplacePair> decoded;
                                                                    for (const ReplacePair& p : pairs)
                                                                      decoded.push_back(PairSet::FromTyped(p.search, p.replacement).Pairs()[0]);
                                                                    return decoded;
                                                                  }()));
    std::ostringstream out;
    WriteUnifiedDiff(out, "d/f.txt", text.data(), text.size(), replacer, Same);
    const std::string want = diffmodel::Diff(text, replacer);
    diffs += want.empty() ? 0 : 1;
    ASSERT_TRUE(out.str() == want) << "case " << i << "\n" << out.str().substr(0, 400) << "\nwanted\n" << want.substr(0, 400);
  }
  EXPECT_GT(diffs, 600);
}

// A stop at any question of the making leaves the diff empty, and one at
// any question of the writing ends it; unstopped, the same making and
// writing give the whole diff.
TEST(UnifiedDiff, AStopEndsTheMakingOrTheWriting) {
  const std::string text = Repeated("tanuki and a fox, ", 3 * WorkStop::kBytesBetweenQuestions / 18) + "\nend\n";
  const Matcher replacer = ShiftJisMatcher(PairSet::FromTyped("tanuki", "kitsune"));
  int asked = 0;
  WorkStop never([&asked] { return ++asked, false; });
  UnifiedDiff diff;
  ASSERT_TRUE(diff.Make(text.data(), text.size(), replacer, &never));
  std::ostringstream whole, direct;
  diff.Write(whole, "d/f.txt", Same);
  WriteUnifiedDiff(direct, "d/f.txt", text.data(), text.size(), replacer, Same);
  EXPECT_TRUE(whole.str() == direct.str());
  ASSERT_GE(asked, 3);
  for (int at = 1; at <= asked; ++at) {
    int n = 0;
    WorkStop stop([&n, at] { return ++n == at; });
    EXPECT_FALSE(diff.Make(text.data(), text.size(), replacer, &stop)) << at;
    EXPECT_EQ(n, at);
    EXPECT_TRUE(diff.Empty()) << at;
    std::ostringstream out;
    diff.Write(out, "d/f.txt", Same);
    EXPECT_EQ(out.str(), "") << at;
  }
  ASSERT_TRUE(diff.Make(text.data(), text.size(), replacer));
  asked = 0;
  std::ostringstream unstopped;
  EXPECT_TRUE(diff.Write(unstopped, "d/f.txt", Same, std::string(), &never));
  EXPECT_TRUE(unstopped.str() == direct.str());
  ASSERT_GE(asked, 3) << "the two long lines are written in pieces";
  for (int at = 1; at <= asked; ++at) {
    int n = 0;
    WorkStop stop([&n, at] { return ++n == at; });
    std::ostringstream out;
    EXPECT_FALSE(diff.Write(out, "d/f.txt", Same, std::string(), &stop)) << at;
    EXPECT_EQ(n, at);
    EXPECT_LT(out.str().size(), direct.str().size()) << at;
  }
}

// A character converted on its own, as a terminal's conversion does: its
// bytes and a bar. A piece that ends inside a character (a Shift-JIS lead
// byte, or a UTF-8 sequence short of its bytes) shows "<cut>" there.
std::string CharactersOf(const char* p, std::size_t n, bool utf8) {
  std::string out;
  for (std::size_t i = 0; i < n;) {
    const unsigned char c = static_cast<unsigned char>(p[i]);
    std::size_t k = 1;
    if (utf8)
      k = c >= 0xF0 ? 4 : c >= 0xE0 ? 3 : c >= 0xC0 ? 2 : 1;
    else if ((c >= 0x81 && c <= 0x9F) || (c >= 0xE0 && c <= 0xFC))
      k = 2;
    if (i + k > n) return out + "<cut>";
    out.append(p + i, k).append("|");
    i += k;
  }
  return out;
}

// A long line goes to the conversion in pieces that never cut a character:
// what it gives is what the whole line converted at once gives.
TEST(UnifiedDiff, ALongLineIsConvertedInPiecesThatCutNoCharacter) {
  const struct {
    const char* name;
    std::string unit;  // repeated into a line of 3 MB
    bool utf8;
  } cases[] = {
      {"ShiftJisWithSpaces", "\x95\x5C\x8E\xA6 a\x82\xA0,\x83\x40", false},  // 表示 aあ,ァ
      {"ShiftJisWithoutAByteBelow0x40", "\x95\x5C\x8E\xA6\x82\xA0", false},    // one piece
      {"Utf8WithSpaces", "\xE8\xA1\xA8\xE7\xA4\xBA a\xF0\x9F\x98\x80,", true},
  };
  for (const auto& c : cases) {
    const std::string line = Repeated(c.unit, (std::size_t{3} << 20) / c.unit.size());
    const std::string text = line + "\n";
    const bool utf8 = c.utf8;
    auto convert = [utf8](const char* p, std::size_t n) { return CharactersOf(p, n, utf8); };
    // The search, a character of the unit, is replaced by itself twice.
    const std::string search = c.unit.substr(0, utf8 ? 3 : 2);
    std::ostringstream out;
    WriteUnifiedDiff(out, "d/f.txt", text.data(), text.size(), ShiftJisMatcher(PairSet::FromTyped(search, search + search)), convert);
    const std::string wanted = RewriteText(ShiftJisMatcher(PairSet::FromTyped(search, search + search)), line.data(), line.size());
    EXPECT_TRUE(out.str() == kHead + "@@ -1 +1 @@\n-" + convert(line.data(), line.size()) + "\n+" +
                                 convert(wanted.data(), wanted.size()) + "\n")
        << c.name << ": " << (out.str().find("<cut>") != std::string::npos ? "a character was cut" : "");
  }
}

}  // namespace
