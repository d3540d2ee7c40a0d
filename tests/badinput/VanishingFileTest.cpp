// A file that changes between its read and its rewrite, as when another
// program saves a newer version over it, deletes it or writes to it
// meanwhile: the test's file system acts just before the rewrite opens the
// file. The rewrite writes only to the file it read, unchanged since: a
// file replaced, written to or deleted is left exactly as the other program
// left it (nothing is created in place of a deleted one), the run stops
// there as a failure, and the files after it are untouched.
//
// The run also takes each list entry once: a list that answers differently
// when asked again for the same index cannot make it write one file's text
// into another file.
#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <map>
#include <memory>
#include <string>

#include "tests/badinput/BadInputSupport.h"

#ifndef _WIN32
#include <sys/stat.h>
#endif

namespace {

namespace fs = std::filesystem;

void Write(const fs::path& file, const std::string& bytes) {
  std::ofstream(file, std::ios::binary | std::ios::trunc) << bytes;
}

struct VanishCase {
  const char* name;
  std::function<void(const fs::path& file)> change;
  fs::file_type afterwards;
  FailureKind failure;
  const char* bytesAfterwards;  // of a regular file there afterwards
};

void PrintTo(const VanishCase& c, std::ostream* os) { *os << c.name; }

class Vanishing : public badinput::GoodBadGood,
                  public ::testing::WithParamInterface<VanishCase> {
 protected:
  // Calls change once, when the rewrite of path is about to open it.
  void BeforeTheRewriteOf(const std::string& path, std::function<void()> change) {
    auto changed = std::make_shared<bool>(false);
    files_.beforeOpenForWriting = [=](const char* opened) {
      if (*changed || path != opened) return;
      *changed = true;
      change();
    };
  }
};

TEST_P(Vanishing, BetweenReadAndRewrite) {
  const VanishCase& c = GetParam();
  fs::create_directory(dir_ / "sub");
  const fs::path file = dir_ / "sub" / "gone.txt";
  Put("sub/gone.txt", "xa\n");
  BeforeTheRewriteOf(file.string(), [&] { c.change(file); });

  const RecordingSink sink = RunWithInTheMiddle(file.string());
  EXPECT_EQ(fs::symlink_status(file).type(), c.afterwards);
  if (c.afterwards == fs::file_type::regular) {
    EXPECT_EQ(Bytes(file.string()), c.bytesAfterwards);
  }
  ExpectStoppedAtTheMiddle(sink, c.failure);
}

// Another program saving its version the way editors do: a new file
// written beside, then moved over the path.
void MoveANewerFileOver(const fs::path& f) {
  const fs::path newer = f.parent_path() / "newer.tmp";
  Write(newer, "newer a\r\n");
  fs::rename(newer, f);
}

// A backup is made of the file about to be written, so a file replaced
// since it was read gets none: its newer version is not taken for the
// original.
TEST_F(Vanishing, AFileReplacedSinceItWasReadGetsNoBackup) {
  const std::string path = Put("f.txt", "xa\n");
  BeforeTheRewriteOf(path, [&] { MoveANewerFileOver(path); });
  RecordingSink sink;
  RunOptions options(files_);
  options.backupSuffix = ".bak";
  RunReplace(VectorList({path}), PairSet::FromTyped("a", "b"), sink, options);
  ASSERT_EQ(sink.order, "F");
  EXPECT_EQ(sink.failed[0].kind, FailureKind::ChangedSinceRead);
  EXPECT_EQ(Bytes(path), "newer a\r\n");
  EXPECT_FALSE(fs::exists(path + ".bak"));
}

INSTANTIATE_TEST_SUITE_P(
    Changes, Vanishing,
    ::testing::Values(
        VanishCase{"Deleted", [](const fs::path& f) { fs::remove(f); }, fs::file_type::not_found,
                   FailureKind::ChangedSinceRead, nullptr},
        VanishCase{"FolderRemoved", [](const fs::path& f) { fs::remove_all(f.parent_path()); },
                   fs::file_type::not_found, FailureKind::ChangedSinceRead, nullptr},
        VanishCase{"NewerFileMovedOver", MoveANewerFileOver, fs::file_type::regular,
                   FailureKind::ChangedSinceRead, "newer a\r\n"},
        VanishCase{"DeletedAndWrittenAgain",
                   [](const fs::path& f) {
                     fs::remove(f);
                     Write(f, "xa\n");
                   },
                   fs::file_type::regular, FailureKind::ChangedSinceRead, "xa\n"},
        VanishCase{"AppendedTo",
                   [](const fs::path& f) {
                     std::ofstream(f, std::ios::binary | std::ios::app) << "more a\n";
                   },
                   fs::file_type::regular, FailureKind::ChangedSinceRead, "xa\nmore a\n"},
        // The same size, so only its last-write time tells.
        VanishCase{"WrittenOverAtTheSameSize",
                   [](const fs::path& f) {
                     const auto time = fs::last_write_time(f);
                     Write(f, "ya\n");
                     fs::last_write_time(f, time + std::chrono::seconds(2));
                   },
                   fs::file_type::regular, FailureKind::ChangedSinceRead, "ya\n"},
        VanishCase{"ReplacedByAFolder",
                   [](const fs::path& f) {
                     fs::remove(f);
                     fs::create_directory(f);
                   },
                   fs::file_type::directory, FailureKind::CannotOpenForWriting, nullptr}
#ifndef _WIN32
        ,
        VanishCase{"ReplacedByAFifo",
                   [](const fs::path& f) {
                     fs::remove(f);
                     mkfifo(f.c_str(), 0666);
                   },
                   fs::file_type::fifo, FailureKind::CannotOpenForWriting, nullptr}
#endif
        ),
    [](const ::testing::TestParamInfo<VanishCase>& info) { return std::string(info.param.name); });

// Answers an index's path the first time; asked again for the same index,
// it deletes that file and answers another one.
class ShiftingList : public FileList {
 public:
  ShiftingList(std::vector<std::string> paths, std::string other)
      : paths_(std::move(paths)), other_(std::move(other)) {}
  int Count() const override { return static_cast<int>(paths_.size()); }
  std::string Entry(int index) const override {
    const std::string& path = paths_.at(static_cast<std::size_t>(index));
    if (asks[index]++ == 0) return path;
    fs::remove(path);
    return other_;
  }
  mutable std::map<int, int> asks;

 private:
  std::vector<std::string> paths_;
  std::string other_;
};

class EntryAskedAgain : public badinput::GoodBadGood {};

TEST_F(EntryAskedAgain, CannotTurnTheRewriteToAnotherFile) {
  const std::string middle = Put("middle.txt", "xa\n");
  const std::string other = Put("other.txt", "other a\r\n");
  const ShiftingList list({before_, middle, after_}, other);
  RecordingSink sink;
  RunReplace(list, PairSet::FromTyped("a", "b"), sink, RunOptions(fileio::SystemFileSystem()));
  ExpectAllThreeDone(sink);
  EXPECT_EQ(list.asks, (std::map<int, int>{{0, 1}, {1, 1}, {2, 1}}));
  EXPECT_EQ(Bytes(middle), "xb\r\n");
  EXPECT_EQ(Bytes(other), "other a\r\n");
}

}  // namespace
