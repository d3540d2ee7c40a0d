// A full disk in the middle of a list, on a real small disk: a size-limited
// tmpfs that with-small-disk.sh mounts and names in SOLMINA_SMALL_DISK (a
// Windows path under Wine). Three files on it and a filler that leaves the
// middle file's rewrite no room: the first file is rewritten (its rewrite
// fits where it stood), the run stops at the middle file with its original
// bytes put back, the last file is untouched, and nothing else is left on
// the disk. Without SOLMINA_SMALL_DISK the case skips itself.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <random>
#include <string>
#include <vector>

#include "BadInputSupport.h"

namespace {

namespace fs = std::filesystem;
using badinput::Repeat;

std::string Bytes(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

void Put(const fs::path& path, const std::string& bytes) {
  std::ofstream(path, std::ios::binary) << bytes;
}

TEST(FullDisk, InTheMiddleOfAList) {
  const char* disk = std::getenv("SOLMINA_SMALL_DISK");
  if (!disk) GTEST_SKIP() << "needs a small disk: run through with-small-disk.sh";
  const fs::path folder = fs::path(disk) / ("run-" + std::to_string(std::random_device()()));
  ASSERT_TRUE(fs::create_directory(folder));
  struct Cleanup {
    const fs::path& folder;
    ~Cleanup() {
      std::error_code ignored;
      fs::remove_all(folder, ignored);
    }
  } cleanup{folder};

  const std::string wide(60, 'b');
  const std::string middleBytes = Repeat("line    a\r\n", 800);  // 8800 bytes, ~56 KB rewritten
  const fs::path first = folder / "first.txt", middle = folder / "middle.txt",
                 last = folder / "last.txt", filler = folder / "filler";
  Put(first, "a\r\n");
  Put(middle, middleBytes);
  Put(last, "a\r\n");
  const std::uintmax_t available = fs::space(folder).available;
  ASSERT_LT(available, 1024u * 1024u) << "this is no small disk";
  ASSERT_GT(available, 8u * 1024u);
  Put(filler, std::string(available - 8 * 1024, 'x'));
  ASSERT_EQ(fs::file_size(filler), available - 8 * 1024) << "the filler did not fit";

  RecordingSink sink;
  RunReplace(VectorList({first.string(), middle.string(), last.string()}), "a", wide, sink);
  ASSERT_EQ(sink.order, "DF");
  EXPECT_EQ(sink.failed[0].index, 1);
  EXPECT_EQ(sink.failed[0].kind, FailureKind::WriteFailed) << "the original was put back";
  EXPECT_EQ(Bytes(first), wide + "\r\n");
  EXPECT_TRUE(badinput::SameBytes(Bytes(middle), middleBytes));
  EXPECT_EQ(Bytes(last), "a\r\n");
  std::vector<std::string> names;
  for (const auto& entry : fs::directory_iterator(folder))
    names.push_back(entry.path().filename().string());
  std::sort(names.begin(), names.end());
  EXPECT_EQ(names, (std::vector<std::string>{"filler", "first.txt", "last.txt", "middle.txt"}));
}

}  // namespace
