// The changed lines of one file, as the preview shows them: the edge cases
// of line pieces (a search that takes the LF, a replacement that adds
// lines, the last line, CRs and 0x1A outside the text form), the limit,
// files that cannot be read or are not text, and on random files the proof
// that matters: the changed lines put in place of theirs give the very
// bytes that a real run then writes, and the preview wrote nothing.
#include <gtest/gtest.h>

#include <algorithm>
#include <limits>
#include <random>
#include <string>

#include "replace/ChangedLines.h"
#include "tests/common/RunTestSupport.h"

namespace {

using namespace std::string_literals;
constexpr std::size_t kNoLimit = std::numeric_limits<std::size_t>::max();

std::string Repeated(const std::string& piece, std::size_t times) {
  std::string s;
  for (std::size_t i = 0; i < times; ++i) s += piece;
  return s;
}

struct LinesCase {
  const char* name;
  std::string bytes, search, replacement;  // as typed: escapes not yet decoded
  std::vector<ChangedLine> lines;
};

void PrintTo(const LinesCase& c, std::ostream* os) { *os << c.name; }

class ChangedLinesCases : public ScratchFolderTest, public ::testing::WithParamInterface<LinesCase> {};

TEST_P(ChangedLinesCases, AreTheLinesTheRunRewrites) {
  const LinesCase& c = GetParam();
  const std::string path = Put("f.txt", c.bytes);
  const FileChangedLines got = ChangedLinesOf(fileio::SystemFileSystem(), path.c_str(), PairSet::FromTyped(c.search, c.replacement), kNoLimit, 0);
  ASSERT_EQ(got.status, PreviewRead::Read);
  ASSERT_EQ(got.lines.size(), c.lines.size());
  for (std::size_t i = 0; i < c.lines.size(); ++i) {
    EXPECT_EQ(got.lines[i].number, c.lines[i].number) << i;
    EXPECT_EQ(got.lines[i].before, c.lines[i].before) << i;
    EXPECT_EQ(got.lines[i].after, c.lines[i].after) << i;
  }
  EXPECT_EQ(got.more, 0u);
  EXPECT_EQ(Bytes(path), c.bytes);
}

INSTANTIATE_TEST_SUITE_P(
    Pieces, ChangedLinesCases,
    ::testing::Values(
        LinesCase{"OneLine", "a\r\nb\r\nc\r\n", "b", "x", {{2, "b\n", "x\n"}}},
        LinesCase{"EveryLine", "ab\nab", "a", "", {{1, "ab\n", "b\n"}, {2, "ab", "b"}}},
        LinesCase{"SearchTakesTheLf", "ab\r\ncd\r\n", "b\\n", "", {{1, "ab\n", "a"}}},
        LinesCase{"ReplacementAddsLines", "a b\r\n", " ", "\\n", {{1, "a b\n", "a\nb\n"}}},
        LinesCase{"IdenticalReplacementChangesNothing", "aa\r\n", "a", "a", {}},
        LinesCase{"EmptySearch", "a\nb\n", "", "x", {}},
        LinesCase{"OnlyLineEndsChange", "a\nb\n", "q", "x", {}},
        LinesCase{"NumbersCountTextLinesNotCrs", "a\r\rb\r\nb", "b", "x",
                  {{1, "ab\n", "ax\n"}, {2, "b", "x"}}},
        LinesCase{"TextEndsAtTheMarker", "a\r\nb\x1A" "b\r\n", "b", "x", {{2, "b", "x"}}},
        // The lead byte 0x82 takes the LF as its second byte; ｱ (0xB1) does not.
        LinesCase{"LeadByteTakesTheLf", "a\x82\nz", "\\n", "X", {}},
        LinesCase{"KatakanaLeavesTheLf", "a\xB1\nz", "\\n", "X", {{1, "a\xB1\n", "a\xB1X"}}},
        // A line break inside the search: the lines it spans go together,
        // with the lines that the next match starting in them reaches.
        LinesCase{"SearchSpansLines", "x\r\nab\r\ncd\r\ny\r\n", "b\\nc", "-",
                  {{2, "ab\ncd\n", "a-d\n"}}},
        LinesCase{"SpanningMatchesChain", "a\nb\na\nb\nz\na\nb", "a\\nb", "X",
                  {{1, "a\nb\n", "X\n"}, {3, "a\nb\n", "X\n"}, {6, "a\nb", "X"}}},
        LinesCase{"ChainedInOneGroup", "ab\nbab\nb", "b\\nb", "-", {{1, "ab\nbab\nb", "a-a-"}}},
        LinesCase{"SpanningSearchAfterTakenLf", "\x82\nb\nb", "\\nb", "Z", {{2, "b\nb", "bZ"}}},
        // 表 is 0x95 0x5C: its second byte is no backslash.
        LinesCase{"SecondByteBackslash", "\x95\x5C\r\n\\\r\n", "\\\\", "/", {{2, "\\\n", "/\n"}}},
        // Lines of 100,000 matches, and a match that joins two of them.
        LinesCase{"LongLinesOfManyMatches", "q\r\n" + Repeated("ab", 100000) + "\r\n" + Repeated("ba", 100000), "a", "x",
                  {{2, Repeated("ab", 100000) + "\n", Repeated("xb", 100000) + "\n"},
                   {3, Repeated("ba", 100000), Repeated("bx", 100000)}}},
        LinesCase{"LongLinesJoined", Repeated("ab", 100000) + "\n" + Repeated("ab", 100000) + "\n", "b\\na", "-",
                  {{1, Repeated("ab", 100000) + "\n" + Repeated("ab", 100000) + "\n",
                    Repeated("ab", 99999) + "a-" + Repeated("ba", 99999) + "b\n"}}}),
    [](const ::testing::TestParamInfo<LinesCase>& info) { return std::string(info.param.name); });

TEST_F(ScratchFolderTest, TheLimitKeepsTheFirstLinesAndCountsTheRest) {
  const std::string path = Put("f.txt", "a\nb\na\na\nb\na\na\n");
  const FileChangedLines got = ChangedLinesOf(fileio::SystemFileSystem(), path.c_str(), PairSet::FromTyped("a", "c"), 2, 0);
  ASSERT_EQ(got.lines.size(), 2u);
  EXPECT_EQ(got.lines[0].number, 1u);
  EXPECT_EQ(got.lines[1].number, 3u);
  EXPECT_EQ(got.more, 3u);
}

TEST_F(ScratchFolderTest, FilesWithoutLinesSayWhy) {
  const std::string binary = Put("b.bin", "a\x1A\0a\n"s);
  EXPECT_EQ(ChangedLinesOf(fileio::SystemFileSystem(), binary.c_str(), PairSet::FromTyped("a", "b"), kNoLimit, 0).status, PreviewRead::NotText)
      << "a NUL after the 0x1A still makes it binary";
  EXPECT_EQ(ChangedLinesOf(fileio::SystemFileSystem(), PathOf("missing").c_str(), PairSet::FromTyped("a", "b"), kNoLimit, 0).status,
            PreviewRead::CannotRead);
  EXPECT_EQ(ChangedLinesOf(fileio::SystemFileSystem(), dir_.string().c_str(), PairSet::FromTyped("a", "b"), kNoLimit, 0).status,
            PreviewRead::CannotRead)
      << "a folder";
}

// The text with every changed line, or group of lines, replaced by its
// rewrite. Lines are found here with the reference's own cut at each LF; a
// group's lines must be whole lines of the text from the line it names.
std::string Spliced(const std::string& text, const std::vector<ChangedLine>& lines) {
  std::string out;
  std::size_t next = 0, number = 1;
  for (std::size_t pos = 0; pos < text.size(); ++number) {
    const std::size_t lf = text.find('\n', pos);
    std::size_t end = lf == std::string::npos ? text.size() : lf + 1;
    if (next < lines.size() && lines[next].number == number) {
      const ChangedLine& line = lines[next++];
      for (std::size_t lfs = std::count(line.before.begin(), line.before.end() - 1, '\n');
           lfs > 0 && end < text.size(); --lfs, ++number) {
        const std::size_t more = text.find('\n', end);
        end = more == std::string::npos ? text.size() : more + 1;
      }
      EXPECT_EQ(line.before, text.substr(pos, end - pos)) << "line " << line.number;
      out += line.after;
    } else {
      out += text.substr(pos, end - pos);
    }
    pos = end;
  }
  EXPECT_EQ(next, lines.size()) << "a changed line beyond the text";
  return out;
}

TEST_F(ScratchFolderTest, RandomFilesChangedLinesGiveWhatTheRunThenWrites) {
  static const char kPool[] = {'\x81', '\x82', '\xB1', '\x5C', '\n', '\n', '\r',
                               '\x1A', 'a',    'b',    'n',    't',  '\0'};
  std::mt19937 random(4242);
  auto pick = [&](std::size_t maxLength, std::size_t poolSize) {
    std::string s(std::uniform_int_distribution<std::size_t>(0, maxLength)(random), ' ');
    for (char& c : s) c = kPool[random() % poolSize];
    return s;
  };
  const std::string path = PathOf("r.txt");
  int withLines = 0;
  for (int i = 0; i < 600; ++i) {
    const std::string bytes = pick(160, i % 10 == 0 ? sizeof kPool : sizeof kPool - 1);
    std::string search = pick(3, sizeof kPool - 1);
    if (i % 2 == 0) search = std::string(1, static_cast<char>('a' + random() % 2));  // often a hit
    const std::string replacement = pick(3, sizeof kPool - 1);
    // Every third case a list (its searches taken as decoded): a search
    // holding an LF joins lines there as it does for one pair.
    const PairSet replacer =
        i % 3 == 1 ? PairSet({{search, replacement},
                               {pick(3, sizeof kPool - 1), pick(3, sizeof kPool - 1)},
                               {"\n" + pick(1, sizeof kPool - 1), pick(2, sizeof kPool - 1)}})
                   : PairSet::FromTyped(search, replacement);
    Put("r.txt", bytes);
    const auto writtenAt = std::filesystem::last_write_time(path);
    const FileChangedLines preview = ChangedLinesOf(fileio::SystemFileSystem(), path.c_str(), replacer, kNoLimit, 0);
    ASSERT_EQ(Bytes(path), bytes) << "case " << i << ": the preview wrote";
    ASSERT_EQ(std::filesystem::last_write_time(path), writtenAt) << "case " << i;

    RecordingSink sink;
    RunReplace(VectorList({path}), replacer, sink, RunOptions(fileio::SystemFileSystem()));
    ASSERT_EQ(sink.order, "D") << "case " << i;
    const std::string written = Bytes(path);
    if (bytes.find('\0') != std::string::npos) {
      ASSERT_EQ(preview.status, PreviewRead::NotText) << "case " << i;
      continue;
    }
    ASSERT_EQ(preview.status, PreviewRead::Read) << "case " << i;
    withLines += !preview.lines.empty();
    ASSERT_EQ(reference::FileBytesOfText(Spliced(reference::TextOfFileBytes(bytes), preview.lines)), written)
        << "case " << i;
    ASSERT_EQ(sink.done[0].notes.textChanged, !preview.lines.empty()) << "case " << i;
  }
  EXPECT_GT(withLines, 100) << "the random cases reach changed lines";
}

}  // namespace

// The lines of an entry listed after others of the same path are those of
// the file as the earlier entries leave it: the same as the lines read
// after the run has rewritten it that many times, the file untouched till then.
TEST_F(ScratchFolderTest, ChangedLinesAfterEarlierEntriesAreThoseOfTheFileTheyLeave) {
  const struct {
    std::string bytes;
    const char *search, *replacement;
    int before;
  } cases[] = {
      {"\x8b\x8c\x8e\xd0\x96\xbc\r\n", "\x8e\xd0\x96\xbc", "\x8e\xd0\x96\xbc\x8e\xd0\x96\xbc", 1},
      {"a\nb\rc\x1a" "d", "b", "bb", 2},
      {"xa\r\nay\r\n", "a", "", 1},
  };
  const std::string path = PathOf("twice.txt");
  for (const auto& c : cases) {
    Put("twice.txt", c.bytes);
    const PairSet replacer = PairSet::FromTyped(c.search, c.replacement);
    const FileChangedLines ahead = ChangedLinesOf(fileio::SystemFileSystem(), path.c_str(), replacer, kNoLimit, c.before);
    ASSERT_EQ(Bytes(path), c.bytes) << "nothing written";
    RecordingSink sink;
    RunReplace(VectorList(std::vector<std::string>(static_cast<std::size_t>(c.before), path)), PairSet::FromTyped(c.search, c.replacement), sink, RunOptions(fileio::SystemFileSystem()));
    const FileChangedLines after = ChangedLinesOf(fileio::SystemFileSystem(), path.c_str(), replacer, kNoLimit, 0);
    ASSERT_EQ(ahead.status, after.status) << c.search;
    ASSERT_EQ(ahead.lines.size(), after.lines.size()) << c.search;
    for (std::size_t i = 0; i < after.lines.size(); ++i) {
      EXPECT_EQ(ahead.lines[i].number, after.lines[i].number);
      EXPECT_EQ(ahead.lines[i].before, after.lines[i].before);
      EXPECT_EQ(ahead.lines[i].after, after.lines[i].after);
    }
  }
}

// The lines of a file read in its encoding: UTF-8 without its mark, UTF-16
// turned into UTF-8, searched on whole characters; a Shift-JIS file that
// cannot take the pair has none to show.
TEST_F(ScratchFolderTest, TheLinesOfAFileInItsEncoding) {
  struct Case {
    const char* name;
    std::string bytes;
    FileEncoding encoding;
    std::vector<ChangedLine> lines;
    PreviewRead status;
  };
  const std::string utf16Le = "\xFF\xFE" "a\0\r\0\n\0\xBE\x5B\x01\x00\n\0"s;  // a, 徾 (U+5BBE) and 0x01
  const std::string utf16Be = "\xFE\xFF" "\0a\0\r\0\n\x5B\xBE\0\x01\0\n"s;
  const Case cases[] = {
      // あa: the a after あ (E3 81 82 61) is a character of its own.
      {"Utf8", "\xE3\x81\x82" "a\n", FileEncoding::Utf8, {{1, "\xE3\x81\x82" "a\n", "\xE3\x81\x82" "b\xF0\x9F\x98\x80\n"}},
       PreviewRead::Read},
      {"Utf8Bom", "\xEF\xBB\xBF" "x\r\na\r\n", FileEncoding::Utf8Bom, {{2, "a\n", "b\xF0\x9F\x98\x80\n"}},
       PreviewRead::Read},
      {"Utf16Le", utf16Le, FileEncoding::Utf16Le, {{1, "a\n", "b\xF0\x9F\x98\x80\n"}}, PreviewRead::Read},
      {"Utf16Be", utf16Be, FileEncoding::Utf16Be, {{1, "a\n", "b\xF0\x9F\x98\x80\n"}}, PreviewRead::Read},
      {"ShiftJisCannotTakeIt", "a\r\n", FileEncoding::ShiftJis, {}, PreviewRead::CannotRead},
  };
  const PairSet replacer = PairSet::FromTypedUnicode("a", "b\xF0\x9F\x98\x80");
  for (const Case& c : cases) {
    const std::string path = Put(std::string(c.name) + ".txt", c.bytes);
    const FileChangedLines got = ChangedLinesOf(fileio::SystemFileSystem(), path.c_str(), replacer, kNoLimit, 0,
                                                EncodingChoice::Auto, c.encoding);
    EXPECT_EQ(got.status, c.status) << c.name;
    ASSERT_EQ(got.lines.size(), c.lines.size()) << c.name;
    for (std::size_t i = 0; i < c.lines.size(); ++i) {
      EXPECT_EQ(got.lines[i].number, c.lines[i].number) << c.name;
      EXPECT_EQ(got.lines[i].before, c.lines[i].before) << c.name;
      EXPECT_EQ(got.lines[i].after, c.lines[i].after) << c.name;
    }
    EXPECT_EQ(Bytes(path), c.bytes) << c.name;
  }
}
