// A file that changes between its read and its rewrite, as when another
// program deletes it meanwhile: the test's file system acts just before the
// rewrite opens the file. The run writes back what it read. A deleted file
// comes back holding the rewrite; a path that can no longer be opened for
// writing ends the run as a failure to open, with nothing created in its
// place and the files after it untouched.
//
// The run also takes each list entry once: a list that answers differently
// when asked again for the same index cannot make it write one file's text
// into another file.
#include <gtest/gtest.h>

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

struct VanishCase {
  const char* name;
  std::function<void(const fs::path& file)> change;
  fs::file_type afterwards;  // regular: rewritten in place; otherwise refused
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
  const std::string path = Put("sub/gone.txt", "xa\n");
  BeforeTheRewriteOf(file.string(), [&] { c.change(file); });

  const RecordingSink sink = RunWithInTheMiddle(file.string());
  EXPECT_EQ(fs::status(file).type(), c.afterwards);
  if (c.afterwards == fs::file_type::regular) {
    ExpectAllThreeDone(sink);
    EXPECT_EQ(Bytes(path), "xb\r\n") << "the text read is what comes back";
  } else {
    ExpectStoppedAtTheMiddle(sink, FailureKind::CannotOpenForWriting);
  }
}

INSTANTIATE_TEST_SUITE_P(
    Changes, Vanishing,
    ::testing::Values(
        VanishCase{"Deleted", [](const fs::path& f) { fs::remove(f); }, fs::file_type::regular},
        VanishCase{"FolderRemoved", [](const fs::path& f) { fs::remove_all(f.parent_path()); },
                   fs::file_type::not_found},
        VanishCase{"ReplacedByAFolder",
                   [](const fs::path& f) {
                     fs::remove(f);
                     fs::create_directory(f);
                   },
                   fs::file_type::directory}
#ifndef _WIN32
        ,
        VanishCase{"ReplacedByAFifo",
                   [](const fs::path& f) {
                     fs::remove(f);
                     mkfifo(f.c_str(), 0666);
                   },
                   fs::file_type::fifo}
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
  RunReplace(list, Replacer::FromTyped("a", "b"), sink, RunOptions(fileio::SystemFileSystem()));
  ExpectAllThreeDone(sink);
  EXPECT_EQ(list.asks, (std::map<int, int>{{0, 1}, {1, 1}, {2, 1}}));
  EXPECT_EQ(Bytes(middle), "xb\r\n");
  EXPECT_EQ(Bytes(other), "other a\r\n");
}

}  // namespace
