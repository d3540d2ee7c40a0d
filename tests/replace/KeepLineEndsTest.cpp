// What a rewrite keeps when asked. Line ends: nothing but the matched text
// changes, byte for byte, on files that mix CR LF, LF and lone CRs and end
// in a 0x1A tail; an LF of a search matches either line end, however many
// the search holds, an LF of a replacement is the file's own. The date: a rewritten file keeps its
// last-write time.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <string>

#include "replace/ReplaceRun.h"
#include "tests/common/RunTestSupport.h"

namespace {

using namespace std::string_literals;

struct KeepCase {
  const char* name;
  std::string before;
  PairSet replacer;
  std::string after;
  std::size_t replacements;
};

void PrintTo(const KeepCase& c, std::ostream* os) { *os << c.name; }

class KeepLineEnds : public ScratchFolderTest, public ::testing::WithParamInterface<KeepCase> {};

TEST_P(KeepLineEnds, ChangesOnlyTheMatchedText) {
  const KeepCase& c = GetParam();
  for (const bool dryRun : {true, false}) {
    SCOPED_TRACE(dryRun ? "dry run" : "run");
    // Written anew for each pass, so both start from the same bytes.
    const std::string path = Put("f.txt", c.before);
    RecordingSink sink;
    RunOptions options(fileio::SystemFileSystem());
    options.dryRun = dryRun;
    options.keepLineEnds = true;
    options.encoding = EncodingChoice::Auto;
    RunReplace(VectorList({path}), c.replacer, sink, options);
    ASSERT_EQ(sink.order, "D");
    EXPECT_EQ(sink.done[0].replacements, c.replacements);
    EXPECT_EQ(sink.done[0].changed, c.after != c.before);
    // With line ends kept, lone LFs, lone CRs and the 0x1A tail are no reason to change the file,
    // so no bit may be set.
    EXPECT_EQ(sink.done[0].notes.formChanges, 0u);
    EXPECT_EQ(Bytes(path), dryRun ? c.before : c.after);
  }
}

// The tail holds an "a" of its own: it must survive a search for "a", which therefore counts one
// replacement, not two.
const std::string kMixed = "a\r\nb\nc\rd\r\n\x1A" "a tail\n";

INSTANTIATE_TEST_SUITE_P(
    Files, KeepLineEnds,
    ::testing::Values(
        KeepCase{"MixedEndsAndTailKept", kMixed, PairSet::FromTyped("a", "x"),
                 "x\r\nb\nc\rd\r\n\x1A" "a tail\n", 1},
        KeepCase{"NoMatchNothingChanges", kMixed, PairSet::FromTyped("q", "x"), kMixed, 0},
        KeepCase{"LfInSearchMatchesBothEnds", "ab\r\nc b\nc b\rc", PairSet::FromTyped("b\\nc", "X"),
                 "aX X b\rc", 2},
        KeepCase{"SearchWithCrNeverMatches", "a\r\nb", PairSet(std::vector<ReplacePair>{{"a\r\n", "x"}}), "a\r\nb", 0},
        KeepCase{"ReplacementTakesTheFirstLinesLf", "a\nb\r\n", PairSet::FromTyped("a", "1\\n2"),
                 "1\n2\nb\r\n", 1},
        KeepCase{"ReplacementTakesTheFirstLinesCr", "a\rb\r\n", PairSet::FromTyped("a", "1\\n2"),
                 "1\r2\rb\r\n", 1},
        KeepCase{"ReplacementTakesCrLfWithoutLines", "a", PairSet::FromTyped("a", "1\\n2"), "1\r\n2", 1},
        KeepCase{"LineEndReplacedByAnother", "a\r\nb\nc", PairSet::FromTyped("\\n", "\\n\\n"),
                 "a\r\n\r\nb\r\n\r\nc", 2},
        KeepCase{"ShiftJisSecondCode", "\xED\x40\n\x82\xA0\r", PairSet::FromTyped("\xFA\x5C", "\x8E\x85"),
                 "\x8E\x85\n\x82\xA0\r", 1},
        // Nine line ends in one search, each of them CR LF or LF in the file.
        KeepCase{"NineLineEndsOfEitherForm", "1\r\n2\r\n3\r\n4\r\n5\r\n6\r\n7\r\n8\r\n9\r\n0|1\r\n2\n3\r\n4\n5\n6\r\n7\n8\r\n9\n0",
                 PairSet::FromTyped("1\\n2\\n3\\n4\\n5\\n6\\n7\\n8\\n9\\n0", "X"), "X|X", 2},
        KeepCase{"Utf8WithMark", "\xEF\xBB\xBF" "a\nb\r\x1A" "a", PairSet::FromTyped("a", "1\\n2"),
                 "\xEF\xBB\xBF" "1\n2\nb\r\x1A" "a", 1},
        KeepCase{"Utf16LeLoneCrAndTail", "\xFF\xFE" "a\0\r\0b\0\n\0\x1A\0" "a\0"s,
                 PairSet::FromTyped("a", "1\\n2"),
                 "\xFF\xFE" "1\0\r\0" "2\0\r\0b\0\n\0\x1A\0" "a\0"s, 1},
        KeepCase{"Utf16BeLfInSearch", "\xFE\xFF\0b\0\r\0\n\0c\0b\0\n\0c"s, PairSet::FromTyped("b\\nc", "X"),
                 "\xFE\xFF\0X\0X"s, 2}),
    [](const ::testing::TestParamInfo<KeepCase>& info) { return std::string(info.param.name); });

class KeepDate : public ScratchFolderTest {};

TEST_F(KeepDate, ARewrittenFileKeepsItsLastWriteTimeWhenAsked) {
  const auto old = std::filesystem::file_time_type::clock::now() - std::chrono::hours(24 * 400);
  for (const bool keep : {true, false}) {
    SCOPED_TRACE(keep ? "kept" : "not kept");
    const std::string path = Put("f.txt", "a\n");
    std::filesystem::last_write_time(std::filesystem::u8path(path), old);
    // As the file system stored it (Windows counts 100-nanosecond steps).
    const auto stored = std::filesystem::last_write_time(std::filesystem::u8path(path));
    RecordingSink sink;
    RunOptions options(files_);
    options.keepModificationTime = keep;
    RunReplace(VectorList({path}), PairSet::FromTyped("a", "b"), sink, options);
    ASSERT_EQ(sink.order, "D");
    EXPECT_EQ(Bytes(path), "b\r\n");
    EXPECT_FALSE(sink.done[0].dateNotKept);
    EXPECT_EQ(std::filesystem::last_write_time(std::filesystem::u8path(path)) == stored, keep);
  }
}

}  // namespace
