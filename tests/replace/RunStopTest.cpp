// A run that its sink asks to stop: the files before the stop and the one
// in hand are done whole, the later ones are untouched, and the totals say
// whether entries were left. The sink is asked after failed files too. A
// dry run is asked within a file as well, and a stop there leaves that file
// unreported, whatever the form, the encoding or the pairs; a real run is
// never asked within one.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "tests/common/RunTestSupport.h"

namespace {

// Asks to stop once `after` files have been reported (done or failed).
class StoppingSink : public RecordingSink {
 public:
  explicit StoppingSink(std::size_t after) : after_(after) {}
  bool StopRequested() override {
    ++asked;
    return order.size() >= after_;
  }
  int asked = 0;

 private:
  std::size_t after_;
};

class RunStop : public ScratchFolderTest {
 protected:
  std::vector<std::string> Files(int n) {
    std::vector<std::string> paths;
    for (int i = 0; i < n; ++i) paths.push_back(Put("f" + std::to_string(i), "a\n"));
    return paths;
  }
};

TEST_F(RunStop, StopsAfterTheFileInHand) {
  for (int after = 1; after <= 5; ++after) {
    SCOPED_TRACE(after);
    const std::vector<std::string> paths = Files(5);
    StoppingSink sink(static_cast<std::size_t>(after));
    const RunTotals totals = RunReplace(VectorList(paths), PairSet::FromTyped("a", "b"), sink, RunOptions(fileio::SystemFileSystem()));
    EXPECT_EQ(totals.filesDone, after);
    EXPECT_EQ(totals.stopped, after < 5) << "a stop after the last file leaves nothing out";
    EXPECT_EQ(sink.asked, after);
    for (int i = 0; i < 5; ++i)
      EXPECT_EQ(Bytes(paths[static_cast<std::size_t>(i)]), i < after ? "b\r\n" : "a\n") << i;
  }
}

TEST_F(RunStop, IsAskedAfterAFailedFileWhenTheRunGoesOn) {
  const std::vector<std::string> paths = {PathOf("missing"), Put("f", "a\n")};
  StoppingSink sink(1);
  RunOptions options(fileio::SystemFileSystem());
  options.keepGoing = true;
  const RunTotals totals = RunReplace(VectorList(paths), PairSet::FromTyped("a", "b"), sink, options);
  EXPECT_EQ(sink.order, "F");
  EXPECT_TRUE(totals.stopped);
  EXPECT_EQ(Bytes(paths[1]), "a\n");
}

TEST_F(RunStop, ASinkThatNeverAsksSeesTheWholeList) {
  const std::vector<std::string> paths = Files(3);
  RecordingSink sink;
  const RunTotals totals = RunReplace(VectorList(paths), PairSet::FromTyped("a", "b"), sink, RunOptions(fileio::SystemFileSystem()));
  EXPECT_EQ(sink.order, "DDD");
  EXPECT_FALSE(totals.stopped);
}

// Counts the questions within a file and answers stop at the one given
// (0: never).
class StopWithinSink : public RecordingSink {
 public:
  explicit StopWithinSink(int stopAt = 0) : stopAt_(stopAt) {}
  bool StopRequestedWithinFile() override { return ++askedWithin == stopAt_; }
  int askedWithin = 0;

 private:
  int stopAt_;
};

// One line of bytes holding the pair's search every 25 bytes, long enough
// for a few questions within the file.
std::string LongLine() {
  std::string line;
  while (line.size() < 3 * WorkStop::kBytesBetweenQuestions) line += "tanuki and a fox, ";
  return line;
}

std::string Utf16Le(const std::string& ascii) {
  std::string bytes = "\xFF\xFE";
  for (char c : ascii) bytes += std::string{c, '\0'};
  return bytes;
}

struct WithinCase {
  const char* name;
  std::string bytes;  // of the large file
  bool list;          // a list of two pairs, else one pair
  bool listedTwice;   // the large file is the first two entries
};

void PrintTo(const WithinCase& c, std::ostream* os) { *os << c.name; }

class DryRunStopWithinFile : public ScratchFolderTest, public ::testing::WithParamInterface<WithinCase> {
 protected:
  PairSet Pairs() const {
    if (!GetParam().list) return PairSet::FromTyped("tanuki", "kitsune");
    return PairSet(std::vector<ReplacePair>{ReplacePair{"tanuki", "kitsune"}, ReplacePair{"fox", "dog"}});
  }
  RunTotals Run(RunSink& sink, bool dryRun) {
    const std::string big = Put("big.txt", GetParam().bytes), small = Put("small.txt", "tanuki\r\n");
    RunOptions options(fileio::SystemFileSystem());
    options.dryRun = dryRun;
    options.encoding = EncodingChoice::Auto;
    std::vector<std::string> paths = {big, small};
    if (GetParam().listedTwice) paths.insert(paths.begin(), big);
    return RunReplace(VectorList(paths), Pairs(), sink, options);
  }
};

// Stopped at each question in turn, the dry run leaves the file in hand
// unreported and opens no other; without a stop it asks within the file and
// reports every entry.
TEST_P(DryRunStopWithinFile, LeavesTheFileInHandAtEachQuestion) {
  StopWithinSink never;
  const RunTotals whole = Run(never, true);
  const std::size_t entries = GetParam().listedTwice ? 3 : 2;
  ASSERT_EQ(never.done.size(), entries);
  EXPECT_FALSE(whole.stopped);
  ASSERT_GE(never.askedWithin, 2) << "asked within the file, not only after it";
  for (int at = 1; at <= never.askedWithin; ++at) {
    SCOPED_TRACE(at);
    StopWithinSink sink(at);
    const RunTotals totals = Run(sink, true);
    EXPECT_TRUE(totals.stopped);
    EXPECT_EQ(sink.askedWithin, at) << "no question after the stop";
    EXPECT_LT(sink.done.size(), entries);
    EXPECT_EQ(totals.filesDone, static_cast<int>(sink.done.size()));
    EXPECT_EQ(sink.order, std::string(sink.done.size(), 'D')) << "the file in hand is not reported";
    EXPECT_EQ(Bytes(PathOf("big.txt")), GetParam().bytes);
  }
}

// A real run is never asked within a file: the file in hand is written whole.
TEST_P(DryRunStopWithinFile, ARealRunIsNeverAskedWithinAFile) {
  StopWithinSink sink(1);
  const RunTotals totals = Run(sink, false);
  EXPECT_EQ(sink.askedWithin, 0);
  EXPECT_FALSE(totals.stopped);
  EXPECT_EQ(totals.filesDone, GetParam().listedTwice ? 3 : 2);
  // Whole: the last match, near the end, was replaced too.
  std::string tail = std::string("kitsune and a ") + (GetParam().list ? "dog" : "fox") + ", \r\n";
  if (GetParam().bytes.compare(0, 2, "\xFF\xFE") == 0) tail = Utf16Le(tail).substr(2);
  const std::string big = Bytes(PathOf("big.txt"));
  EXPECT_EQ(big.substr(big.size() - std::min(big.size(), tail.size())), tail);
  EXPECT_EQ(Bytes(PathOf("small.txt")), "kitsune\r\n");
}

const std::string kLine = LongLine();

INSTANTIATE_TEST_SUITE_P(
    Files, DryRunStopWithinFile,
    ::testing::Values(WithinCase{"CrLfOnePair", kLine + "\r\n", false, false},
                      WithinCase{"CrLfList", kLine + "\r\n", true, false},
                      WithinCase{"LfOnePair", kLine + "\n", false, false},
                      WithinCase{"LfList", kLine + "\n", true, false},
                      WithinCase{"Utf16OnePair", Utf16Le(kLine + "\r\n"), false, false},
                      WithinCase{"ListedTwice", kLine + "\r\n", false, true}),
    [](const ::testing::TestParamInfo<WithinCase>& info) { return std::string(info.param.name); });

}  // namespace
