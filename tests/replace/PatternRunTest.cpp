// Regular-expression pairs through the replace run: each file matched in
// its own encoding and line ends, the bytes outside the matches as they
// were; a file the pattern is too costly for, or whose replacement its
// encoding cannot write, left exactly as it was and named; a stop in the
// search of a real run leaving the file in hand untouched; a bad pattern
// refused before the run.
#include <gtest/gtest.h>

#include <string>

#include "replace/ReplaceRun.h"
#include "replace/RunPairs.h"
#include "tests/common/FaultyFileSystem.h"
#include "tests/common/RunTestSupport.h"

namespace {

using namespace std::string_literals;
using E = FileEncoding;

PairSet Patterns(const std::vector<ReplacePair>& pairs) {
  HeldPairs held;
  held.list = pairs.size() > 1;
  if (held.list) held.listPairs = pairs;
  else held.search = pairs[0].search, held.replacement = pairs[0].replacement;
  held.patterns = true;
  return RunPairs(held);
}

struct PatternCase {
  const char* name;
  std::string before;
  std::vector<ReplacePair> pairs;
  bool keepLineEnds;
  std::string after;
  E encoding;
  std::size_t replacements;
  bool notHeld, tooCostly;
};

void PrintTo(const PatternCase& c, std::ostream* os) { *os << c.name; }

class PatternRun : public ScratchFolderTest, public ::testing::WithParamInterface<PatternCase> {};

TEST_P(PatternRun, GivesEachFileItsOwnEncodingsResult) {
  const PatternCase& c = GetParam();
  const PairSet pairs = Patterns(c.pairs);
  ASSERT_EQ(pairs.Refusal(), nullptr);
  for (const bool dryRun : {true, false}) {
    SCOPED_TRACE(dryRun ? "dry run" : "run");
    const std::string path = Put("f.txt", c.before);
    RecordingSink sink;
    RunOptions options(fileio::SystemFileSystem());
    options.dryRun = dryRun;
    options.keepLineEnds = c.keepLineEnds;
    const RunTotals totals = RunReplace(VectorList({path}), pairs, sink, options);
    ASSERT_EQ(sink.order, "D");
    const FileReport& r = sink.done[0];
    EXPECT_EQ(r.encoding, c.encoding);
    EXPECT_EQ(r.replacements, c.replacements);
    std::size_t perPair = 0;
    for (const std::size_t n : r.pairCounts) perPair += n;
    EXPECT_EQ(perPair, c.replacements) << "each replacement counted once, for its pair";
    EXPECT_EQ(r.skippedNotHeld, c.notHeld);
    EXPECT_EQ(r.skippedTooCostly, c.tooCostly);
    EXPECT_EQ(totals.filesTooCostly, c.tooCostly ? 1 : 0);
    EXPECT_EQ(r.changed, c.after != c.before);
    EXPECT_EQ(Bytes(path), dryRun ? c.before : c.after);
  }
}

const std::string kOmote = "\x95\x5C";  // 表: its second byte is a backslash
const std::string kCostly = std::string(200000, 'a') + "b\r\n";

INSTANTIATE_TEST_SUITE_P(
    Files, PatternRun,
    ::testing::Values(
        PatternCase{"ShiftJisDate", kOmote + " 2026/01/04\r\n", {{"(\\d{4})/(\\d{2})/(\\d{2})", "$1-$2-$3"}}, false,
                    kOmote + " 2026-01-04\r\n", E::ShiftJis, 1, false, false},
        // The 5C of 表 is no backslash, nor its 95 a character of its own.
        PatternCase{"ShiftJisSecondByteIsNoBackslash", kOmote + "\r\n", {{"\\\\", "x"}}, false, kOmote + "\r\n",
                    E::ShiftJis, 0, false, false},
        // A range is of code points in every encoding: ぁ-ん holds あ (82 A0).
        PatternCase{"ShiftJisRangeOfCodePoints", "\x82\xA0" "a\r\n", {{"[ぁ-ん]", "<$0>"}}, false,
                    "<\x82\xA0>a\r\n", E::ShiftJis, 1, false, false},
        PatternCase{"DollarOncePerLine", "a\r\nb\r\n", {{"$", ";"}}, false, "a;\r\nb;\r\n", E::ShiftJis, 2, false,
                    false},
        PatternCase{"CaretAtEachLineStart", "a\r\nb\r\n", {{"^", "> "}}, false, "> a\r\n> b\r\n", E::ShiftJis, 2,
                    false, false},
        PatternCase{"EmptyMatchesAsPerl", "abxd\r\n", {{"x*", "-"}}, false, "-a-b--d-\r\n", E::ShiftJis, 5, false,
                    false},
        PatternCase{"LfFileMadeCrLf", "a\nb\n", {{"$", ";"}}, false, "a;\r\nb;\r\n", E::ShiftJis, 2, false, false},
        PatternCase{"KeptLineEndsStayAsTheyAre", "a\nb\r\nc\r", {{"$", ";"}}, true, "a;\nb;\r\nc;\r", E::ShiftJis,
                    3, false, false},
        PatternCase{"LineEndInTheReplacementIsTheFilesOwn", "a b\n", {{" ", "\\n"}}, true, "a\nb\n", E::ShiftJis, 1,
                    false, false},
        PatternCase{"Utf8SwapsColumns", "\xEF\xBB\xBF" "東京,大阪\r\n", {{"^(\\w+),(\\w+)$", "$2,$1"}}, false,
                    "\xEF\xBB\xBF" "大阪,東京\r\n", E::Utf8Bom, 1, false, false},
        PatternCase{"Utf16LeDate", "\xFF\xFE" "1\0/\0" "2\0\r\0\n\0"s, {{"(\\d)/(\\d)", "$2.$1"}}, false,
                    "\xFF\xFE" "2\0.\0" "1\0\r\0\n\0"s, E::Utf16Le, 1, false, false},
        // $0 gives the match back: the text is the same, the file not opened.
        PatternCase{"ReplacementGivingTheMatchBack", "abc\r\n", {{"b", "$0"}}, false, "abc\r\n", E::ShiftJis, 1,
                    false, false},
        PatternCase{"ShiftJisCannotWriteTheReplacement", "a\x82\xA0\r\n", {{"a", "\xF0\x9F\x98\x80"}}, false,
                    "a\x82\xA0\r\n", E::ShiftJis, 0, true, false},
        PatternCase{"TooCostlyLeavesTheFile", kCostly, {{"(a+)+$", "x"}}, false, kCostly, E::ShiftJis, 0, false,
                    true},
        // A list: the leftmost match, the earlier pair at the same place,
        // each replacement with its own pattern's groups.
        PatternCase{"ListLeftmostThenEarlier", "cat dog\r\n", {{"(d)og", "[$1]"}, {"(c)at|(d)og", "<$1$2>"}}, false,
                    "<c> [d]\r\n", E::ShiftJis, 2, false, false}),
    [](const ::testing::TestParamInfo<PatternCase>& info) { return std::string(info.param.name); });

// A pattern whose replacements give the text back changes no byte of a
// file in text form: the file is never opened for writing (a read-only
// one is no failure), as with a literal pair.
TEST_F(ScratchFolderTest, APatternThatChangesNothingNeverOpensTheFile) {
  const std::string path = Put("f.txt", "abc\r\nbb\r\n");
  FaultyFileSystem files;
  files.RefuseOpenForWriting();
  RecordingSink sink;
  RunOptions options(files);
  RunReplace(VectorList({path}), Patterns({{"(b)", "$1"}}), sink, options);
  ASSERT_EQ(sink.order, "D");
  EXPECT_FALSE(sink.done[0].changed);
  EXPECT_EQ(sink.done[0].replacements, 3u);
  EXPECT_EQ(files.OpensForWriting(), 0);
}

// A stop asked during a pattern's search, in a real run, leaves the file
// in hand as it was and ends the run.
class StopInTheSearch : public RecordingSink {
 public:
  bool StopRequestedWithinFile() override { return ++asked > 1; }
  int asked = 0;
};

TEST_F(ScratchFolderTest, AStopInAPatternsSearchLeavesTheFileInHand) {
  std::string text;
  for (int i = 0; i < 200000; ++i) text += "2026/01/04 tanuki\r\n";
  const std::string first = Put("first.txt", text), second = Put("second.txt", text);
  const PairSet pairs = Patterns({{"(\\d+)/(\\d+)/(\\d+)", "$3.$2.$1"}});
  StopInTheSearch sink;
  RunOptions options(fileio::SystemFileSystem());
  const RunTotals totals = RunReplace(VectorList({first, second}), pairs, sink, options);
  EXPECT_TRUE(totals.stopped);
  EXPECT_GT(sink.asked, 1) << "the search asked the stop as it went";
  EXPECT_EQ(Bytes(first), text) << "nothing of the file in hand was written";
  EXPECT_EQ(Bytes(second), text);
  EXPECT_EQ(sink.order, "");
}

// A bad pattern, or a replacement naming a group its pattern lacks, is
// refused before any file is touched, naming the pair.
TEST(PatternPairs, ABadPairIsRefusedWithItsPlace) {
  const struct {
    const char* name;
    std::vector<ReplacePair> pairs;
    PatternFault::Kind kind;
    std::size_t pair;
  } cases[] = {
      {"UnclosedGroup", {{"(a", "x"}}, PatternFault::Kind::BadPattern, 0},
      {"SecondPairBad", {{"a", "x"}, {"[b", "y"}}, PatternFault::Kind::BadPattern, 1},
      {"NoSuchGroup", {{"(a)", "$2"}}, PatternFault::Kind::NoSuchGroup, 0},
      {"NoSuchName", {{"(?<y>a)", "${m}"}}, PatternFault::Kind::NoSuchGroup, 0},
      {"UnclosedBrace", {{"a", "${1"}}, PatternFault::Kind::BadReplacement, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const PairSet pairs = Patterns(c.pairs);
    const PatternFault* fault = pairs.Refusal();
    ASSERT_NE(fault, nullptr);
    EXPECT_EQ(fault->kind, c.kind);
    EXPECT_EQ(fault->pair, c.pair);
  }
  EXPECT_EQ(Patterns({{"(?<y>a)", "${y}$1$$"}}).Refusal(), nullptr);
}

}  // namespace
