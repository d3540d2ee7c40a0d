// Files of odd bytes, all in one list and one run, so that none of them can
// disturb the next: NUL bytes (not text: left exactly as they are), 0x1A
// (the text ends there, as the reading rules say), a lead byte with nothing
// after it, nothing but CRs, nothing but LFs, nothing at all. Every file is
// reported, and each ends with the bytes the rules give it.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/badinput/BadInputSupport.h"

namespace {

using namespace std::string_literals;

struct OddFile {
  const char* name;
  std::string bytes, expected;  // before and after "a" to "b"
  bool skipped;                 // reported as not text
};

const std::vector<OddFile> kOddFiles = {
    {"NulInTheMiddle", "xa\0ya\r\n"s, "xa\0ya\r\n"s, true},
    {"OnlyNuls", "\0\0\0"s, "\0\0\0"s, true},
    {"NulAtTheEnd", "a\r\n\0"s, "a\r\n\0"s, true},
    {"EndMarkerAtTheEnd", "a\r\n\x1A", "b\r\n", false},
    {"EndMarkerFirst", "\x1A" "a\r\n", "", false},
    {"LoneLeadByteAtTheEnd", "xa\x81", "xb\x81", false},
    {"LeadByteBeforeTheLineEnd", "a\x95\r\na", "b\x95\r\nb", false},
    {"OnlyCrs", "\r\r\r\r", "", false},
    {"CrsAroundAMatch", "\ra\r\r", "b", false},
    {"OnlyLfs", "\n\n", "\r\n\r\n", false},
    {"Empty", "", "", false},
};

class OddBytes : public ScratchFolderTest {};

TEST_F(OddBytes, EachFileOfOneListGetsWhatTheRulesSay) {
  std::vector<std::string> paths;
  for (const OddFile& f : kOddFiles) paths.push_back(Put(std::string(f.name) + ".txt", f.bytes));
  RecordingSink sink;
  const RunTotals totals = RunReplace(VectorList(paths), PairSet::FromTyped("a", "b"), sink, RunOptions(fileio::SystemFileSystem()));

  ASSERT_EQ(sink.done.size(), kOddFiles.size());
  EXPECT_TRUE(sink.failed.empty());
  int skipped = 0;
  for (std::size_t i = 0; i < kOddFiles.size(); ++i) {
    const OddFile& f = kOddFiles[i];
    SCOPED_TRACE(f.name);
    EXPECT_TRUE(badinput::SameBytes(Bytes(paths[i]), f.expected));
    EXPECT_EQ(sink.done[i].skippedNotText, f.skipped);
    EXPECT_EQ(sink.done[i].changed, f.bytes != f.expected);
    EXPECT_EQ(reference::FileAfterRun(f.bytes, "a", "b").text, f.expected)
        << "the reference model disagrees with the table";
    skipped += f.skipped ? 1 : 0;
  }
  EXPECT_EQ(totals.filesSkipped, skipped);
  EXPECT_EQ(totals.filesDone, static_cast<int>(kOddFiles.size()));
}

}  // namespace
