// The results of a run over real files: one entry per listed entry, in
// order, with what became of it (changed with its count, unchanged,
// skipped and why, failed and why, not processed), its encoding and path;
// the counts; and whether the run wants a look (a failure, a skip, a stop,
// entries left).
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "replace/RunResults.h"
#include "tests/common/RunTestSupport.h"

namespace {

using namespace std::string_literals;

// A sink that asks to stop after the file at stopAfter.
class StoppingSink : public RecordingSink {
 public:
  explicit StoppingSink(int stopAfter) : stopAfter_(stopAfter) {}
  bool StopRequested() override { return static_cast<int>(order.size()) > stopAfter_; }

 private:
  int stopAfter_;
};

class RunResultsTest : public ScratchFolderTest {
 protected:
  // Runs replacer over paths with results collected beside sink.
  RunResults Run(const std::vector<std::string>& paths, const PairSet& replacer, RecordingSink& sink,
                 bool keepGoing = false) {
    RunResults results;
    ResultsSink collecting(sink, results);
    RunOptions options(fileio::SystemFileSystem());
    options.keepGoing = keepGoing;
    const VectorList list(paths);
    const RunTotals totals = RunReplace(list, replacer, collecting, options);
    results.Finish(list, totals.stopped);
    return results;
  }

  // The entries told as text: a letter per result (C changed, U unchanged,
  // S skipped, F failed, N not processed) with the count of a C or U.
  static std::string Told(const RunResults& results) {
    std::string told;
    for (const RunEntry& e : results.Entries()) {
      const char* letters = "CUSFN";
      told += letters[static_cast<int>(e.result)];
      if (e.result == EntryResult::Changed || e.result == EntryResult::Unchanged) told += std::to_string(e.replacements);
      told += ' ';
    }
    return told;
  }
};

TEST_F(RunResultsTest, EveryEntryGetsItsResultInListOrder) {
  const std::vector<std::string> paths = {
      Put("a.txt", "a a\r\n"),         // two replacements
      Put("b.txt", "nothing\r\n"),     // no match
      Put("lf.txt", "x\ny\n"),         // changed by its line ends alone
      Put("bin.dat", "a\0b"s),         // not text
      PathOf("missing.txt"),           // cannot be read
      Put("c.txt", "a\r\n"),           // after the failure
  };
  RecordingSink sink;
  const RunResults stopped = Run(paths, PairSet::FromTyped("a", "b"), sink);
  EXPECT_EQ(Told(stopped), "C2 U0 C0 S F N ");
  EXPECT_EQ(sink.order, "DDDDF") << "every report reached the front end's sink";
  ASSERT_EQ(stopped.Entries().size(), paths.size());
  for (std::size_t i = 0; i < paths.size(); ++i) {
    EXPECT_EQ(stopped.Entries()[i].index, static_cast<int>(i));
    EXPECT_EQ(stopped.Entries()[i].path, paths[i]) << "the path, the entry not processed too";
  }
  EXPECT_EQ(stopped.Entries()[3].skip, SkipReason::NotText);
  EXPECT_FALSE(stopped.Entries()[3].encodingKnown);
  EXPECT_TRUE(stopped.Entries()[0].encodingKnown);
  EXPECT_EQ(stopped.Entries()[0].encoding, FileEncoding::ShiftJis);
  EXPECT_EQ(stopped.Entries()[4].failure.kind, FailureKind::CannotOpenForReading);
  EXPECT_NE(stopped.Entries()[4].failure.systemError, 0) << "the system's reason";
  EXPECT_EQ(stopped.CountOf(EntryResult::Changed), 2);
  EXPECT_EQ(stopped.CountOf(EntryResult::NotProcessed), 1);
  EXPECT_EQ(stopped.Replacements(), 2u);
  EXPECT_EQ(stopped.FirstFailed(), 4);
  EXPECT_TRUE(stopped.NeedsAttention());

  // Going on past the failure, the last entry is done too.
  Put("a.txt", "a a\r\n");
  Put("lf.txt", "x\ny\n");
  RecordingSink goingOn;
  const RunResults kept = Run(paths, PairSet::FromTyped("a", "b"), goingOn, true);
  EXPECT_EQ(Told(kept), "C2 U0 C0 S F C1 ");
  EXPECT_EQ(kept.Replacements(), 3u);
}

TEST_F(RunResultsTest, OnlyARunThatDidNotDoAllItWasAskedWantsALook) {
  const std::string a = Put("a.txt", "a\r\n"), b = Put("b.txt", "b\r\n"), c = Put("c.txt", "a\r\n");
  {
    RecordingSink sink;
    const RunResults clean = Run({a, b}, PairSet::FromTyped("a", "x"), sink);
    EXPECT_EQ(Told(clean), "C1 U0 ");
    EXPECT_FALSE(clean.NeedsAttention()) << "changed and unchanged files only";
    EXPECT_EQ(clean.FirstFailed(), -1);
  }
  {
    // The pair cannot be written in a Shift-JIS file: skipped, and why.
    RecordingSink sink;
    const RunResults notHeld = Run({c}, PairSet::FromTypedUnicode("a", "\xF0\x9F\x98\x80"), sink);
    EXPECT_EQ(Told(notHeld), "S ");
    EXPECT_EQ(notHeld.Entries()[0].skip, SkipReason::NotHeld);
    EXPECT_EQ(notHeld.Entries()[0].refused, U'\U0001F600');
    EXPECT_TRUE(notHeld.NeedsAttention());
  }
  {
    // Stopped after the first file: the rest are not processed.
    StoppingSink sink(0);
    const RunResults stopped = Run({a, b, c}, PairSet::FromTyped("q", "x"), sink);
    EXPECT_EQ(Told(stopped), "U0 N N ");
    EXPECT_TRUE(stopped.Stopped());
    EXPECT_TRUE(stopped.NeedsAttention());
  }
  {
    RecordingSink sink;
    const RunResults empty = Run({}, PairSet::FromTyped("a", "x"), sink);
    EXPECT_TRUE(empty.Entries().empty());
    EXPECT_FALSE(empty.NeedsAttention());
  }
}

}  // namespace
