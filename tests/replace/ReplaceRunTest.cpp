// The run over real files: what one file becomes (the edge cases of line
// ends, 0x1A, escapes, files that are not text), how the run walks its list
// (order, failures, keep going, entries added during the run, dry run), and
// a randomized comparison of whole files with the reference model.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <random>
#include <string>

#include "replace/LineReplacer.h"
#include "tests/common/RunTestSupport.h"
#include "replace/RewriteFile.h"

namespace {

using namespace std::string_literals;

struct FileCase {
  const char* name;
  std::string bytes;
  std::string search, replacement;  // as typed: escapes not yet decoded
  std::string expected;
  std::size_t replacements;
  bool changed;
};

void PrintTo(const FileCase& c, std::ostream* os) { *os << c.name; }

class OneFile : public ScratchFolderTest, public ::testing::WithParamInterface<FileCase> {};

TEST_P(OneFile, IsRewrittenAsTheLinesSay) {
  const FileCase& c = GetParam();
  const std::string path = Put("f.txt", c.bytes);
  const auto writtenAt = std::filesystem::last_write_time(path) - std::chrono::hours(24);
  std::filesystem::last_write_time(path, writtenAt);
  for (const bool dryRun : {true, false}) {
    SCOPED_TRACE(dryRun ? "dry run" : "run");
    RecordingSink sink;
    RunOptions options(files_);
    options.dryRun = dryRun;
    const RunTotals totals = RunReplace(VectorList({path}), PairSet::FromTyped(c.search, c.replacement), sink, options);
    ASSERT_EQ(sink.order, "D");
    EXPECT_EQ(sink.done[0].replacements, c.replacements);
    EXPECT_EQ(sink.done[0].changed, c.changed);
    EXPECT_EQ(totals.filesChanged, c.changed ? 1 : 0);
    EXPECT_EQ(Bytes(path), dryRun ? c.bytes : c.expected);
  }
  // Only a file whose bytes change is opened for writing (by the dry run
  // too, which learns so that it could be): the others keep their date.
  EXPECT_EQ(files_.OpensForWriting(), c.changed ? 2 : 0);
  if (!c.changed) {
    EXPECT_EQ(std::filesystem::last_write_time(path), writtenAt);
  }
  // A file that would not change is done even when it is read-only.
  Put("f.txt", c.bytes);
  files_.RefuseOpenForWriting();
  RecordingSink readOnly;
  RunReplace(VectorList({path}), PairSet::FromTyped(c.search, c.replacement), readOnly, RunOptions(files_));
  EXPECT_EQ(readOnly.order, c.changed ? "F" : "D");
  // And a dry run foresees it, the file left as it is.
  RecordingSink foreseen;
  RunOptions dryRun(files_);
  dryRun.dryRun = true;
  RunReplace(VectorList({path}), PairSet::FromTyped(c.search, c.replacement), foreseen, dryRun);
  EXPECT_EQ(foreseen.order, readOnly.order);
  EXPECT_EQ(Bytes(path), c.bytes);
  // The reference model agrees with the table.
  const reference::Rewritten ref = reference::FileAfterRun(c.bytes, c.search, c.replacement);
  EXPECT_EQ(ref.text, c.expected);
  EXPECT_EQ(ref.replacements, c.replacements);
}

const std::string kLongSearch(1500, 'w');

INSTANTIATE_TEST_SUITE_P(
    Edges, OneFile,
    ::testing::Values(
        FileCase{"EmptyFile", "", "a", "b", "", 0, false},
        FileCase{"EmptySearchKeepsCrLf", "x\r\ny\r\n", "", "z", "x\r\ny\r\n", 0, false},
        FileCase{"EmptySearchNormalisesLf", "a\nb\r\n", "", "", "a\r\nb\r\n", 0, true},
        // A replacement that writes back the lone CR or the 0x1A tail the
        // text left out: the same bytes, so nothing changes.
        FileCase{"ReplacementWritesTheLoneCrBack", "ya\r", "a", "a\r", "ya\r", 1, false},
        FileCase{"ReplacementWritesTheTailBack", "xa\x1A" "b", "a", "a\x1A" "b", "xa\x1A" "b", 1, false},
        FileCase{"ReplacementWithACrElsewhere", "ya\r", "y", "\r", "\ra", 1, true},
        FileCase{"LoneCrDisappears", "a\rb\r\n", "q", "", "ab\r\n", 0, true},
        FileCase{"EndMarkerCuts", "ab\r\n\x1A" "cd", "", "", "ab\r\n", 0, true},
        FileCase{"NoMatchUnchanged", "abc\r\ndef\r\n", "q", "z", "abc\r\ndef\r\n", 0, false},
        FileCase{"XaAy", "xa\r\nay\r\n", "a", "b", "xb\r\nby\r\n", 2, true},
        FileCase{"LastLineWithoutLf", "a\r\nxa", "a", "b", "b\r\nxb", 2, true},
        FileCase{"NoLineBreakAtAll", "aaa", "aa", "b", "ba", 1, true},
        FileCase{"SameReplacementUnchanged", "xa\r\n", "a", "a", "xa\r\n", 1, false},
        FileCase{"SameReplacementStillNormalises", "xa\n", "a", "a", "xa\r\n", 1, true},
        // The LF escape: the lead byte 0x82 takes the LF as its second byte;
        // 0x82 0x82 does not, and half-width ｱ (0xB1) is one byte of its own.
        FileCase{"LeadByteTakesLf", "a\x82\r\n", "\\n", "X", "a\x82\r\n", 0, false},
        FileCase{"PairLeavesLf", "\x82\x82\r\nz", "\\n", "X", "\x82\x82Xz", 1, true},
        FileCase{"KatakanaLeavesLf", "a\xB1\r\nz", "\\n", "X", "a\xB1Xz", 1, true},
        // ｱ表 with a backslash search: 表's 0x5C stays, byte for byte.
        FileCase{"KatakanaThenKanjiBackslash", "\xB1\x95\x5C\\\r\n", "\\\\", "/",
                 "\xB1\x95\x5C/\r\n", 1, true},
        // \n inside the search is a line break, across lines, over a file's
        // own bytes or through its text.
        FileCase{"LfInsideMatchesALineBreak", "a\r\nb\r\n", "a\\nb", "X", "X\r\n", 1, true},
        FileCase{"LfInsideOverAnLfFile", "xa\nb\na\nby", "a\\nb", "-", "x-\r\n-y", 2, true},
        FileCase{"LfInsideNoMatchUnchanged", "a\r\nc\r\n", "a\\nb", "X", "a\r\nc\r\n", 0, false},
        // A CR typed in the replacement stays a CR.
        FileCase{"CrInTheReplacement", "a\r\n", "a", "\\\\\r", "\\\r\r\n", 1, true},
        FileCase{"SearchEndingInLf", "ab\r\nab", "b\\n", "c", "acab", 1, true},
        FileCase{"ReplacementBreaksLine", "a b\r\n", " ", "\\n", "a\r\nb\r\n", 1, true},
        FileCase{"EscapedBackslash", "\x95\x5C\\\r\n", "\\\\", "/", "\x95\x5C/\r\n", 1, true},
        FileCase{"TabEscape", "a\tb", "\\t", "_", "a_b", 1, true},
        FileCase{"LongSearch", "[" + kLongSearch + "]", kLongSearch, "w", "[w]", 1, true},
        // Not text: left exactly as it is, wherever the NUL stands.
        FileCase{"NulIsNotText", "a\0b\r\na"s, "a", "b", "a\0b\r\na"s, 0, false},
        FileCase{"NulAfterEndMarker", "\x89PNG\r\n\x1A\n\0\0"s, "P", "Q", "\x89PNG\r\n\x1A\n\0\0"s,
                 0, false}),
    [](const ::testing::TestParamInfo<FileCase>& info) { return std::string(info.param.name); });

TEST_F(ScratchFolderTest, NulFileIsReportedSkipped) {
  const std::string binary = Put("b.bin", std::string("ab\0cd\n", 6));
  RecordingSink sink;
  const RunTotals totals = RunReplace(VectorList({binary}), PairSet::FromTyped("a", "x"), sink, RunOptions(fileio::SystemFileSystem()));
  ASSERT_EQ(sink.order, "D");
  EXPECT_TRUE(sink.done[0].skippedNotText);
  EXPECT_EQ(totals.filesSkipped, 1);
  EXPECT_EQ(totals.filesChanged, 0);
}

TEST_F(ScratchFolderTest, EmptyListReportsNothing) {
  RecordingSink sink;
  const RunTotals totals = RunReplace(VectorList(), PairSet::FromTyped("a", "b"), sink, RunOptions(fileio::SystemFileSystem()));
  EXPECT_EQ(sink.order, "");
  EXPECT_EQ(totals.filesDone + totals.filesFailed, 0);
}

TEST_F(ScratchFolderTest, SamePathTwiceIsReplacedTwice) {
  const std::string path = Put("f.txt", "a\r\n");
  RecordingSink sink;
  RunReplace(VectorList({path, path}), PairSet::FromTyped("a", "aa"), sink, RunOptions(fileio::SystemFileSystem()));
  EXPECT_EQ(sink.order, "DD");
  EXPECT_EQ(Bytes(path), "aaaa\r\n");
}

// Each file's report comes after its rewrite, so the window can let
// messages through with the file already written.
class ContentSeeingSink : public RecordingSink {
 public:
  void FileDone(const FileReport& report) override {
    seen.push_back(WholeFile(report.path));
    RecordingSink::FileDone(report);
  }
  std::vector<std::string> seen;  // each file's bytes when its report came
};

TEST_F(ScratchFolderTest, FileIsWrittenBeforeItsReport) {
  const std::string path = Put("f.txt", "a\r\n");
  ContentSeeingSink sink;
  RunReplace(VectorList({path}), PairSet::FromTyped("a", "b"), sink, RunOptions(fileio::SystemFileSystem()));
  ASSERT_EQ(sink.seen.size(), 1u);
  EXPECT_EQ(sink.seen[0], "b\r\n");
}

TEST_F(ScratchFolderTest, FailedOpenStopsTheRunThere) {
  const std::string a = Put("a.txt", "a\r\n"), b = Put("b.txt", "a\r\n"), d = Put("d.txt", "a\r\n");
  RecordingSink sink;
  const RunTotals totals =
      RunReplace(VectorList({a, b, PathOf("missing.txt"), d}), PairSet::FromTyped("a", "z"), sink, RunOptions(fileio::SystemFileSystem()));
  EXPECT_EQ(sink.order, "DDF");
  ASSERT_EQ(sink.failed.size(), 1u);
  EXPECT_EQ(sink.failed[0].kind, FailureKind::CannotOpenForReading);
  EXPECT_EQ(sink.failed[0].index, 2);
  EXPECT_EQ(sink.failed[0].path, PathOf("missing.txt"));
  EXPECT_TRUE(LeftFileUntouched(sink.failed[0].kind));
  EXPECT_EQ(Bytes(a), "z\r\n");
  EXPECT_EQ(Bytes(b), "z\r\n");
  EXPECT_EQ(Bytes(d), "a\r\n") << "entries after the failure are not processed";
  EXPECT_EQ(totals.filesDone, 2);
  EXPECT_EQ(totals.filesFailed, 1);
}

TEST_F(ScratchFolderTest, KeepGoingProcessesTheRest) {
  const std::string a = Put("a.txt", "a\r\n"), d = Put("d.txt", "a\r\n");
  RecordingSink sink;
  RunOptions options(fileio::SystemFileSystem());
  options.keepGoing = true;
  const RunTotals totals =
      RunReplace(VectorList({a, dir_.string(), d}), PairSet::FromTyped("a", "z"), sink, options);
  EXPECT_EQ(sink.order, "DFD");
  EXPECT_EQ(sink.failed.at(0).kind, FailureKind::CannotOpenForReading) << "a folder is no file";
  EXPECT_EQ(Bytes(d), "z\r\n");
  EXPECT_EQ(totals.filesFailed, 1);
  EXPECT_EQ(totals.filesDone, 2);
  EXPECT_EQ(totals.replacements, 2u);
}

// Entries dropped on the window during the run are processed by it.
class GrowingSink : public RecordingSink {
 public:
  GrowingSink(VectorList& list, std::string extra) : list_(list), extra_(std::move(extra)) {}
  void FileDone(const FileReport& report) override {
    if (done.empty()) list_.Add(extra_);
    RecordingSink::FileDone(report);
  }

 private:
  VectorList& list_;
  std::string extra_;
};

TEST_F(ScratchFolderTest, EntriesAddedDuringTheRunAreProcessed) {
  const std::string a = Put("a.txt", "a\r\n"), b = Put("b.txt", "a\r\n"), c = Put("c.txt", "a\r\n");
  VectorList list({a, b});
  GrowingSink sink(list, c);
  const RunTotals totals = RunReplace(list, PairSet::FromTyped("a", "z"), sink, RunOptions(fileio::SystemFileSystem()));
  EXPECT_EQ(sink.order, "DDD");
  EXPECT_EQ(sink.done.at(2).path, c);
  EXPECT_EQ(sink.done.at(2).index, 2);
  EXPECT_EQ(Bytes(c), "z\r\n");
  EXPECT_EQ(totals.filesDone, 3);
}

TEST_F(ScratchFolderTest, DryRunLeavesEveryByteAndReportsTheSame) {
  const std::vector<std::string> contents = {"xa\nay", "no hit\r\n", std::string("a\0", 2), ""};
  std::vector<std::string> paths;
  for (std::size_t i = 0; i < contents.size(); ++i)
    paths.push_back(Put("f" + std::to_string(i), contents[i]));
  RecordingSink dry, real;
  RunOptions options(fileio::SystemFileSystem());
  options.dryRun = true;
  const RunTotals dryTotals = RunReplace(VectorList(paths), PairSet::FromTyped("a", "bb"), dry, options);
  for (std::size_t i = 0; i < contents.size(); ++i) EXPECT_EQ(Bytes(paths[i]), contents[i]);
  const RunTotals realTotals = RunReplace(VectorList(paths), PairSet::FromTyped("a", "bb"), real, RunOptions(fileio::SystemFileSystem()));
  ASSERT_EQ(dry.order, real.order);
  for (std::size_t i = 0; i < dry.done.size(); ++i) {
    EXPECT_EQ(dry.done[i].replacements, real.done[i].replacements) << i;
    EXPECT_EQ(dry.done[i].changed, real.done[i].changed) << i;
    EXPECT_EQ(dry.done[i].skippedNotText, real.done[i].skippedNotText) << i;
  }
  EXPECT_EQ(dryTotals.filesChanged, 1);
  EXPECT_EQ(realTotals.replacements, 2u);
  EXPECT_EQ(Bytes(paths[0]), "xbb\r\nbby");
}

// A file listed more than once: a dry run reports each later entry on the
// text the earlier ones would leave, as the real run meets it, and marks it
// as listed before. Cases: a replacement that holds its search (counts
// grow), one that removes it (the second entry finds nothing), a file not
// in text form (the first entry makes it CR LF), three entries of one path.
TEST_F(ScratchFolderTest, DryRunOfAFileListedTwiceReportsWhatTheRunDoes) {
  const struct {
    const char* why;
    std::string bytes;
    const char* search;
    const char* replacement;
    int copies;  // of the first path, listed first; then one other file
  } cases[] = {
      {"growing", "\x8b\x8c\x8e\xd0\x96\xbc a\r\n\x8e\xd0\x96\xbc\r\n", "\x8e\xd0\x96\xbc",
       "\x8e\xd0\x96\xbc\x8e\xd0\x96\xbc", 2},
      {"taken away", "xa\r\naa\r\n", "a", "", 2},
      {"LF lines", "a\nb\n", "b", "bb", 2},
      {"three times", "ab\r\n", "a", "aa", 3},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.why);
    const std::string path = Put("twice.txt", c.bytes);
    const std::string other = Put("other.txt", c.bytes);
    std::vector<std::string> paths(static_cast<std::size_t>(c.copies), path);
    paths.push_back(other);
    RecordingSink dry, real;
    RunOptions options(fileio::SystemFileSystem());
    options.dryRun = true;
    RunReplace(VectorList(paths), PairSet::FromTyped(c.search, c.replacement), dry, options);
    EXPECT_EQ(Bytes(path), c.bytes) << "a dry run writes nothing";
    RunReplace(VectorList(paths), PairSet::FromTyped(c.search, c.replacement), real, RunOptions(fileio::SystemFileSystem()));
    ASSERT_EQ(dry.order, real.order);
    for (std::size_t i = 0; i < dry.done.size(); ++i) {
      EXPECT_EQ(dry.done[i].replacements, real.done[i].replacements) << i;
      EXPECT_EQ(dry.done[i].changed, real.done[i].changed) << i;
      EXPECT_EQ(dry.done[i].notes.formChanges, real.done[i].notes.formChanges) << i;
      const int before = i == 0 || i + 1 == dry.done.size() ? -1 : static_cast<int>(i) - 1;
      EXPECT_EQ(dry.done[i].listedBefore, before) << i;
      EXPECT_EQ(real.done[i].listedBefore, before) << i;
    }
  }
}

// A file in text form is rewritten over its own bytes, any other text
// through its text, the files almost in text form included; both ways give
// the reference's bytes, for real and dry.
TEST_F(ScratchFolderTest, OnlyFilesInTextFormAreRewrittenOverTheirOwnBytes) {
  const struct {
    const char* why;
    std::string bytes;
    bool overOwnBytes;
  } cases[] = {
      {"CR LF lines", "xa\r\nay\r\n", true},
      {"a last line without line end", "xa\r\nay", true},
      {"the empty file", "", true},
      {"a lead byte before the CR LF", "a\x82\r\na\r\n", true},
      {"one lone CR", "xa\rb\r\n", false},
      {"a CR at the very end", "xa\r\nay\r", false},
      {"CR CR LF", "xa\r\r\nay\r\n", false},
      {"a 0x1A at the end", "xa\r\nay\r\n\x1A", false},
      {"an LF alone", "xa\nay\r\n", false},
  };
  const std::pair<std::string, std::string> typedPairs[] = {{"a", "bb"}, {"a\\n", "Z"}, {"\\n", ""}};
  FileRewriter rewriter(files_);  // one for all: its buffers go from file to file
  for (const auto& [search, replacement] : typedPairs) {
    const PairSet replacer = PairSet::FromTyped(search, replacement);
    for (const auto& c : cases) {
      const reference::Rewritten want = reference::FileAfterRun(c.bytes, search, replacement);
      for (const bool dryRun : {true, false}) {
        const std::string path = Put("f.txt", c.bytes);
        RunOptions options(fileio::SystemFileSystem());
        options.dryRun = dryRun;
        const RewriteOutcome outcome = rewriter.Rewrite(path.c_str(), replacer, options);
        ASSERT_FALSE(outcome.failed) << c.why;
        EXPECT_EQ(outcome.overOwnBytes, c.overOwnBytes) << c.why;
        EXPECT_EQ(Bytes(path), dryRun ? c.bytes : want.text) << c.why << ", " << search;
        EXPECT_EQ(outcome.replacements, want.replacements) << c.why << ", " << search;
        EXPECT_EQ(outcome.changed, want.text != c.bytes) << c.why << ", " << search;
      }
    }
  }
}

// Whole files of random bytes, run for real and dry, against the reference:
// half of them in text form (CR LF line ends only), which the run rewrites
// over their own bytes, the others through their text.
TEST_F(ScratchFolderTest, RandomFilesMatchTheReference) {
  static const char kPool[] = {'\x81', '\x82', '\xB1', '\xFF', '\x5C', '\n', '\r',
                               '\x1A', 'a',    'b',    'n',    't',    '\0'};
  std::mt19937 random(77);
  auto pick = [&](std::size_t maxLength, std::size_t poolSize) {
    std::string s(std::uniform_int_distribution<std::size_t>(0, maxLength)(random), ' ');
    for (char& c : s) c = kPool[random() % poolSize];
    return s;
  };
  const std::string path = PathOf("r.txt");
  int opens = 0;
  for (int i = 0; i < 400; ++i) {
    // Now and then a NUL byte; the typed strings never hold one.
    std::string bytes = pick(200, i % 10 == 0 ? sizeof kPool : sizeof kPool - 1);
    if (i % 2) bytes = reference::FileBytesOfText(reference::TextOfFileBytes(bytes));
    const std::string search = pick(4, sizeof kPool - 1);
    const std::string replacement = pick(3, sizeof kPool - 1);
    const reference::Rewritten want = reference::FileAfterRun(bytes, search, replacement);
    files_.SetBlockSize(i % 3 == 0 ? 5 : 0);
    for (const bool dryRun : {true, false}) {
      Put("r.txt", bytes);
      RecordingSink sink;
      RunOptions options(files_);
      options.dryRun = dryRun;
      RunReplace(VectorList({path}), PairSet::FromTyped(search, replacement), sink, options);
      ASSERT_EQ(sink.order, "D") << "case " << i;
      ASSERT_EQ(Bytes(path), dryRun ? bytes : want.text) << "case " << i;
      ASSERT_EQ(sink.done[0].replacements, want.replacements) << "case " << i;
      ASSERT_EQ(sink.done[0].changed, want.text != bytes) << "case " << i;
      ASSERT_EQ(sink.done[0].skippedNotText, bytes.find('\0') != std::string::npos) << "case " << i;
    }
    // Each run, the dry one to learn that it could, opened the file for
    // writing only when its bytes changed.
    ASSERT_EQ(files_.OpensForWriting(), opens + (want.text != bytes ? 2 : 0)) << "case " << i;
    opens = files_.OpensForWriting();
  }
}

// Lists of pairs the same way, against the list reference over the text:
// the bytes, the count of each pair, and whether the file changes (a list's
// replacements can cancel out, as "a" to "" and "b" to "ab" do in "ab").
TEST_F(ScratchFolderTest, RandomFilesWithListsMatchTheReference) {
  static const char kPool[] = {'\x81', '\x95', '\xB1', '\x5C', '\n', '\r', '\x1A', 'a', 'b'};
  std::mt19937 random(20);
  auto pick = [&](std::size_t least, std::size_t most) {
    std::string s(std::uniform_int_distribution<std::size_t>(least, most)(random), ' ');
    for (char& c : s) c = kPool[random() % sizeof kPool];
    return s;
  };
  const std::string path = PathOf("l.txt");
  for (int i = 0; i < 400; ++i) {
    std::string bytes = pick(0, 120);
    if (i % 2) bytes = reference::FileBytesOfText(reference::TextOfFileBytes(bytes));
    std::vector<ReplacePair> pairs(2 + random() % 4);
    std::vector<reference::Pair> referencePairs;
    for (auto& p : pairs) {
      p = {pick(1, 3), pick(0, 3)};
      referencePairs.push_back({p.search, p.replacement});
    }
    if (i % 5 == 0) pairs[1] = {pairs[0].replacement.empty() ? "a" : pairs[0].replacement, pairs[0].search};
    if (i % 5 == 0) referencePairs[1] = {pairs[1].search, pairs[1].replacement};
    std::vector<std::size_t> wantCounts;
    const reference::Replaced text =
        reference::ReplaceList(reference::TextOfFileBytes(bytes), referencePairs, &wantCounts);
    const std::string want = reference::FileBytesOfText(text.text);
    for (const bool dryRun : {true, false}) {
      Put("l.txt", bytes);
      RecordingSink sink;
      RunOptions options(fileio::SystemFileSystem());
      options.dryRun = dryRun;
      RunReplace(VectorList({path}), PairSet(pairs), sink, options);
      ASSERT_EQ(sink.order, "D") << "case " << i;
      ASSERT_EQ(Bytes(path), dryRun ? bytes : want) << "case " << i;
      ASSERT_EQ(sink.done[0].pairCounts, wantCounts) << "case " << i;
      ASSERT_EQ(sink.done[0].replacements, text.count) << "case " << i;
      ASSERT_EQ(sink.done[0].changed, want != bytes) << "case " << i;
    }
  }
}

// Files large enough for the list's search to begin while they are read
// (on a machine of more than one processor): in text form, where what it
// found is taken, and with the last bytes what it did not guess (an LF alone,
// a CR at the very end), where it is dropped and the file goes through its
// text. Each gives the list reference's bytes and counts, read as
// Shift-JIS by choice and by its bytes.
TEST_F(ScratchFolderTest, LargeFilesWithListsMatchTheReference) {
  std::string lines;
  for (int i = 0; lines.size() < (3u << 20); ++i)
    lines += i % 3 ? "menu \x95\x5C text \xB1\xB2 te\r\n" : "\x83\x5C\x95\x5C textual menu\r\n";
  const std::vector<ReplacePair> pairs = {{"menu", "MENU"}, {"\x95\x5C", "x"}, {"te", "TE"}, {"text", "\x83\x5C"}};
  std::vector<reference::Pair> referencePairs;
  for (const ReplacePair& p : pairs) referencePairs.push_back({p.search, p.replacement});
  const struct {
    const char* why;
    std::string bytes;
  } cases[] = {{"text form", lines}, {"an LF alone at the end", lines + "menu\n"}, {"a CR at the very end", lines + "\r"}};
  const std::string path = PathOf("large.txt");
  for (const auto& c : cases) {
    std::vector<std::size_t> wantCounts;
    const reference::Replaced text =
        reference::ReplaceList(reference::TextOfFileBytes(c.bytes), referencePairs, &wantCounts);
    const std::string want = reference::FileBytesOfText(text.text);
    for (const EncodingChoice choice : {EncodingChoice::ShiftJis, EncodingChoice::Auto}) {
      for (const bool dryRun : {true, false}) {
        Put("large.txt", c.bytes);
        RecordingSink sink;
        RunOptions options(fileio::SystemFileSystem());
        options.dryRun = dryRun;
        options.encoding = choice;
        RunReplace(VectorList({path}), PairSet(pairs), sink, options);
        ASSERT_EQ(sink.order, "D") << c.why;
        EXPECT_TRUE(Bytes(path) == (dryRun ? c.bytes : want)) << c.why << (dryRun ? ", dry run" : "");
        EXPECT_EQ(sink.done[0].pairCounts, wantCounts) << c.why;
        EXPECT_EQ(sink.done[0].replacements, text.count) << c.why;
      }
    }
  }
}

// Large files that a list leaves as they are, or changes only somewhere:
// its replacements cancel out ("a" to "" and "b" to "ab" give "ab" back)
// but for a lone b at the start, past the first bytes, near the end, or
// nowhere; the first bytes all go; and the longer search leaves the text as
// it is ("abc" to "abc") where a search of the first bytes alone, cut in the
// middle of an "abc", would replace the shorter "ab" (for one of the five
// places of the lines, whatever the length searched first). Each is opened
// for writing exactly when its bytes change, and the counts are the
// reference's either way.
TEST_F(ScratchFolderTest, LargeFilesWithListsChangeOnlyWhereTheyDo) {
  auto lines = [](const std::string& head, const std::string& line) {
    std::string bytes = head;
    while (bytes.size() < (3u << 20)) bytes += line;
    return bytes;
  };
  const std::string cancel = lines("", "ab menu \x95\x5C ab\r\n");
  auto loneB = [&cancel](std::size_t at) { return cancel.substr(0, at) + "b" + cancel.substr(at); };
  const std::vector<ReplacePair> cancelOut = {{"a", ""}, {"b", "ab"}};
  const std::vector<ReplacePair> longerStays = {{"ab", "X"}, {"abc", "abc"}};
  const struct {
    std::string why;
    std::vector<ReplacePair> pairs;
    std::string bytes;
  } cases[] = {
      {"no lone b", cancelOut, cancel},
      {"a lone b at 3", cancelOut, loneB(3)},
      {"a lone b at 100000", cancelOut, loneB(100000)},
      {"a lone b near the end", cancelOut, loneB(cancel.size() - 10)},
      {"the first bytes all go", cancelOut, lines(std::string(1u << 20, 'a'), "ab\r\n")},
      {"abc lines after 0 bytes", longerStays, lines("", "abc\r\n")},
      {"abc lines after 1 byte", longerStays, lines("d", "abc\r\n")},
      {"abc lines after 2 bytes", longerStays, lines("dd", "abc\r\n")},
      {"abc lines after 3 bytes", longerStays, lines("ddd", "abc\r\n")},
      {"abc lines after 4 bytes", longerStays, lines("dddd", "abc\r\n")},
  };
  const std::string path = PathOf("large.txt");
  for (const auto& c : cases) {
    std::vector<reference::Pair> referencePairs;
    for (const ReplacePair& p : c.pairs) referencePairs.push_back({p.search, p.replacement});
    std::vector<std::size_t> wantCounts;
    const reference::Replaced text =
        reference::ReplaceList(reference::TextOfFileBytes(c.bytes), referencePairs, &wantCounts);
    const std::string want = reference::FileBytesOfText(text.text);
    const std::size_t opens = files_.OpensForWriting();
    Put("large.txt", c.bytes);
    RecordingSink sink;
    RunReplace(VectorList({path}), PairSet(c.pairs), sink, RunOptions(files_));
    ASSERT_EQ(sink.order, "D") << c.why;
    EXPECT_TRUE(Bytes(path) == want) << c.why;
    EXPECT_EQ(sink.done[0].changed, want != c.bytes) << c.why;
    EXPECT_EQ(files_.OpensForWriting(), opens + (want != c.bytes ? 1 : 0)) << c.why;
    EXPECT_EQ(sink.done[0].pairCounts, wantCounts) << c.why;
    EXPECT_EQ(sink.done[0].replacements, text.count) << c.why;
  }
}

}  // namespace
