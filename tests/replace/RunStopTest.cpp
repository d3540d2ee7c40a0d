// A run that its sink asks to stop: the files before the stop and the one
// in hand are done whole, the later ones are untouched, and the totals say
// whether entries were left. The sink is asked after failed files too.
#include <gtest/gtest.h>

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
    const RunTotals totals = RunReplace(VectorList(paths), Replacer::FromTyped("a", "b"), sink, RunOptions(fileio::SystemFileSystem()));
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
  const RunTotals totals = RunReplace(VectorList(paths), Replacer::FromTyped("a", "b"), sink, options);
  EXPECT_EQ(sink.order, "F");
  EXPECT_TRUE(totals.stopped);
  EXPECT_EQ(Bytes(paths[1]), "a\n");
}

TEST_F(RunStop, ASinkThatNeverAsksSeesTheWholeList) {
  const std::vector<std::string> paths = Files(3);
  RecordingSink sink;
  const RunTotals totals = RunReplace(VectorList(paths), Replacer::FromTyped("a", "b"), sink, RunOptions(fileio::SystemFileSystem()));
  EXPECT_EQ(sink.order, "DDD");
  EXPECT_FALSE(totals.stopped);
}

}  // namespace
