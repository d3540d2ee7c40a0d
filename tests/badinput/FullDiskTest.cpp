// A full disk in the middle of a list, on a real small disk: a size-limited
// tmpfs that with-small-disk.sh mounts and names in SOLMINA_SMALL_DISK (a
// Windows path under Wine). Three files on it and a filler that leaves the
// middle file's rewrite no room: the first file is rewritten (its rewrite
// fits where it stood), the run stops at the middle file with its original
// bytes put back, the last file is untouched, and nothing else is left on
// the disk. An undo on the full disk: the file whose original no longer fits
// keeps the bytes the run left, another is put back, and a second undo with
// room again puts the first back too. Without SOLMINA_SMALL_DISK the cases
// skip themselves.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <random>
#include <string>
#include <vector>

#include "tests/badinput/BadInputSupport.h"
#include "replace/UndoStore.h"
#include "tests/common/WholeFile.h"

namespace {

namespace fs = std::filesystem;
using badinput::Repeat;

std::string Bytes(const fs::path& path) { return WholeFile(path); }

void Put(const fs::path& path, const std::string& bytes) {
  std::ofstream(path, std::ios::binary) << bytes;
}

// A fresh folder on the small disk, removed at the end; skips the case
// without one.
class FullDisk : public ::testing::Test {
 protected:
  void SetUp() override {
    const char* disk = std::getenv("SOLMINA_SMALL_DISK");
    if (!disk) GTEST_SKIP() << "needs a small disk: run through with-small-disk.sh";
    folder = fs::path(disk) / ("run-" + std::to_string(std::random_device()()));
    ASSERT_TRUE(fs::create_directory(folder));
  }
  void TearDown() override {
    std::error_code ignored;
    if (!folder.empty()) fs::remove_all(folder, ignored);
  }

  // Fills the disk until only `left` bytes are free.
  void FillLeaving(std::uintmax_t left) {
    const std::uintmax_t available = fs::space(folder).available;
    ASSERT_LT(available, 1024u * 1024u) << "this is no small disk";
    ASSERT_GT(available, left);
    Put(folder / "filler", std::string(available - left, 'x'));
    ASSERT_EQ(fs::file_size(folder / "filler"), available - left) << "the filler did not fit";
  }

  std::vector<std::string> Names() const {
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(folder))
      names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
  }

  fs::path folder;
};

TEST_F(FullDisk, InTheMiddleOfAList) {
  const std::string wide(60, 'b');
  const std::string middleBytes = Repeat("line    a\r\n", 800);  // 8800 bytes, ~56 KB rewritten
  const fs::path first = folder / "first.txt", middle = folder / "middle.txt",
                 last = folder / "last.txt";
  Put(first, "a\r\n");
  Put(middle, middleBytes);
  Put(last, "a\r\n");
  FillLeaving(8 * 1024);

  RecordingSink sink;
  RunReplace(VectorList({first.string(), middle.string(), last.string()}), PairSet::FromTyped("a", wide), sink, RunOptions(fileio::SystemFileSystem()));
  ASSERT_EQ(sink.order, "DF");
  EXPECT_EQ(sink.failed[0].index, 1);
  EXPECT_EQ(sink.failed[0].kind, FailureKind::WriteFailed) << "the original was put back";
  EXPECT_EQ(Bytes(first), wide + "\r\n");
  EXPECT_TRUE(badinput::SameBytes(Bytes(middle), middleBytes));
  EXPECT_EQ(Bytes(last), "a\r\n");
  EXPECT_EQ(Names(), (std::vector<std::string>{"filler", "first.txt", "last.txt", "middle.txt"}));
}

// The run shrinks a 22000-byte file to 4000 bytes; then the disk fills. The
// undo cannot write those 22000 bytes back: the file keeps the bytes the
// run left and stays kept, the small file is put back, no other file
// appears. With room again, the next undo puts the large file back too.
TEST_F(FullDisk, DuringAnUndo) {
  const std::string original = Repeat("long text\r\n", 2000);
  const fs::path large = folder / "large.txt", small = folder / "small.txt";
  Put(small, "long text\r\n");
  Put(large, original);
  UndoStore store(1 << 20);
  RecordingSink sink;
  RunOptions options(fileio::SystemFileSystem());
  options.observer = &store;
  RunReplace(VectorList({small.string(), large.string()}), PairSet::FromTyped("long text", ""), sink, options);
  ASSERT_EQ(sink.order, "DD");
  const std::string shrunk = Repeat("\r\n", 2000);
  ASSERT_EQ(Bytes(large), shrunk);
  FillLeaving(8 * 1024);

  const UndoReport report = store.Undo(fileio::SystemFileSystem());
  ASSERT_EQ(report.leftAlone.size(), 1u);
  EXPECT_EQ(report.leftAlone[0].path, large.string());
  EXPECT_EQ(report.leftAlone[0].reason, LeftAloneReason::WriteFailed);
  EXPECT_TRUE(badinput::SameBytes(Bytes(large), shrunk)) << "the bytes the run left are kept";
  EXPECT_EQ(Bytes(small), "long text\r\n");
  EXPECT_EQ(Names(), (std::vector<std::string>{"filler", "large.txt", "small.txt"}));
  EXPECT_EQ(store.FileCount(), 1);

  fs::remove(folder / "filler");
  EXPECT_EQ(store.Undo(fileio::SystemFileSystem()).restored, 1);
  EXPECT_TRUE(badinput::SameBytes(Bytes(large), original));
}

}  // namespace
