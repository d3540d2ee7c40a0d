// Backups of the files a run rewrites (RunOptions::backupSuffix): each is the
// file's bytes before, byte for byte; files that keep their bytes, files that
// are not text and dry runs get none; an old backup is replaced whole, and
// kept when the new one cannot be written; a link in its place is replaced,
// never followed; a
// backup that cannot be written leaves its file untouched and is reported
// as a failure at opening, so a run that keeps going goes on.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "tests/common/RunTestSupport.h"

namespace {

namespace fs = std::filesystem;
using namespace std::string_literals;

class Backup : public ScratchFolderTest {
 protected:
  RecordingSink Run(const std::vector<std::string>& paths, const std::string& search,
                    const std::string& replacement, bool keepGoing = false, bool dryRun = false) {
    RecordingSink sink;
    RunOptions options(files_);
    options.backupSuffix = ".orig";
    options.keepGoing = keepGoing;
    options.dryRun = dryRun;
    RunReplace(VectorList(paths), Replacer::FromTyped(search, replacement), sink, options);
    return sink;
  }
};

struct BackupCase {
  const char* name;
  std::string bytes;
  std::string search, replacement;
  bool backedUp;
};

void PrintTo(const BackupCase& c, std::ostream* os) { *os << c.name; }

class BackupOneFile : public Backup, public ::testing::WithParamInterface<BackupCase> {};

TEST_P(BackupOneFile, HoldsTheOriginalExactlyWhenTheFileChanges) {
  const BackupCase& c = GetParam();
  const std::string path = Put("f.txt", c.bytes);
  const RecordingSink sink = Run({path}, c.search, c.replacement);
  ASSERT_EQ(sink.order, "D");
  EXPECT_EQ(sink.done[0].changed, c.backedUp) << "a backup exactly for the files that change";
  EXPECT_EQ(Bytes(path), reference::FileAfterRun(c.bytes, c.search, c.replacement).text);
  EXPECT_EQ(fs::exists(path + ".orig"), c.backedUp);
  if (c.backedUp) {
    EXPECT_EQ(Bytes(path + ".orig"), c.bytes);
  }
}

INSTANTIATE_TEST_SUITE_P(
    Files, BackupOneFile,
    ::testing::Values(
        BackupCase{"CrLf", "xa\r\nay\r\n", "a", "b", true},
        BackupCase{"LfOnly", "xa\nay", "a", "b", true},
        BackupCase{"LoneCrOnlyNormalised", "x\ry\r\n", "q", "z", true},
        BackupCase{"EndMarkerCut", "a\r\n\x1A" "rest", "a", "b", true},
        BackupCase{"NoMatch", "abc\r\n", "q", "z", false},
        BackupCase{"SameReplacement", "abc\r\n", "a", "a", false},
        BackupCase{"EmptySearchInTextForm", "abc\r\n", "", "z", false},
        BackupCase{"EmptyFile", "", "a", "b", false},
        BackupCase{"NotText", "a\0a"s, "a", "b", false}),
    [](const ::testing::TestParamInfo<BackupCase>& info) { return std::string(info.param.name); });

TEST_F(Backup, ADryRunWritesNone) {
  const std::string path = Put("f.txt", "a\n");
  Run({path}, "a", "b", false, /*dryRun=*/true);
  EXPECT_FALSE(fs::exists(path + ".orig"));
  EXPECT_EQ(Bytes(path), "a\n");
}

TEST_F(Backup, AnOldBackupIsReplacedWhole) {
  const std::string path = Put("f.txt", "a\r\n");
  Put("f.txt.orig", "an older and much longer backup\r\n");
  Run({path}, "a", "b");
  EXPECT_EQ(Bytes(path + ".orig"), "a\r\n");
}

// Listed twice, the second rewrite backs up the bytes the first one left,
// as `sed -i.orig` does with a file named twice.
TEST_F(Backup, AFileListedTwiceKeepsTheBytesOfItsLastRewrite) {
  const std::string path = Put("f.txt", "a\n");
  Run({path, path}, "a", "ab");
  EXPECT_EQ(Bytes(path), "abb\r\n");
  EXPECT_EQ(Bytes(path + ".orig"), "ab\r\n");
}

// A folder where the backup should go, then a write that fails part way:
// the file stays as it was, no half backup is left, and with keep-going
// the next file is done with its backup.
TEST_F(Backup, ABackupThatCannotBeWrittenLeavesItsFileUntouched) {
  for (const bool folderInTheWay : {true, false}) {
    SCOPED_TRACE(folderInTheWay ? "folder in the way" : "write fails");
    const std::string path = Put("f.txt", "a\n"), next = Put("g.txt", "a\n");
    fs::remove_all(path + ".orig");
    fs::remove(next + ".orig");
    if (folderInTheWay) fs::create_directory(path + ".orig");
    else files_.FailWritesAfter(1, 1);
    const RecordingSink sink = Run({path, next}, "a", "b", /*keepGoing=*/true);
    files_.StopFailingWrites();
    ASSERT_EQ(sink.order, "FD");
    EXPECT_EQ(sink.failed[0].kind, FailureKind::BackupFailed);
    EXPECT_TRUE(LeftFileUntouched(sink.failed[0].kind));
    EXPECT_EQ(sink.failed[0].backupPath, path + ".orig");
    EXPECT_EQ(Bytes(path), "a\n");
    EXPECT_EQ(fs::is_directory(path + ".orig"), folderInTheWay);
    if (!folderInTheWay) {
      EXPECT_FALSE(fs::exists(path + ".orig")) << "a half backup was left";
    }
    EXPECT_FALSE(fs::exists(path + ".orig.solmina-new")) << "the new backup was left";
    EXPECT_EQ(Bytes(next), "b\r\n");
    EXPECT_EQ(Bytes(next + ".orig"), "a\n");
  }
}

// No file is left in the folder but the listed ones and their backups.
std::vector<std::string> NamesIn(const fs::path& dir) {
  std::vector<std::string> names;
  for (const auto& entry : fs::directory_iterator(dir)) names.push_back(entry.path().filename().string());
  std::sort(names.begin(), names.end());
  return names;
}

// A disk that fills while the backup is written: the older backup is kept
// whole, the file is untouched, and no part of the new backup is left.
TEST_F(Backup, AFullDiskKeepsTheOlderBackup) {
  const std::string path = Put("f.txt", "a\n");
  Put("f.txt.orig", "an older backup\r\n");
  files_.FailWritesAfter(1, 1);
  const RecordingSink sink = Run({path}, "a", "b");
  files_.StopFailingWrites();
  ASSERT_EQ(sink.order, "F");
  EXPECT_EQ(sink.failed[0].kind, FailureKind::BackupFailed);
  EXPECT_EQ(Bytes(path + ".orig"), "an older backup\r\n");
  EXPECT_EQ(Bytes(path), "a\n");
  EXPECT_EQ(NamesIn(dir_), (std::vector<std::string>{"f.txt", "f.txt.orig"}));
}

// A link where the backup goes is replaced by the backup, as `sed -i`
// replaces it; what it points to, the file itself included, is untouched.
TEST_F(Backup, ALinkAtTheBackupIsReplacedNeverFollowed) {
  const std::string path = Put("f.txt", "a\n"), other = Put("other.txt", "other\n");
  for (const std::string& target : {other, path}) {
    SCOPED_TRACE(target);
    Put("f.txt", "a\n");
    fs::remove(path + ".orig");
    try {
      fs::create_symlink(target, path + ".orig");
    } catch (const fs::filesystem_error& e) {
      GTEST_SKIP() << "no links here: " << e.what();
    }
    const RecordingSink sink = Run({path}, "a", "b");
    ASSERT_EQ(sink.order, "D");
    EXPECT_FALSE(fs::is_symlink(path + ".orig"));
    EXPECT_EQ(Bytes(path + ".orig"), "a\n");
    EXPECT_EQ(Bytes(path), "b\r\n");
    EXPECT_EQ(Bytes(other), "other\n");
  }
  EXPECT_EQ(NamesIn(dir_), (std::vector<std::string>{"f.txt", "f.txt.orig", "other.txt"}));
}

TEST_F(Backup, WithoutKeepGoingTheRunStopsAtAFailedBackup) {
  const std::string path = Put("f.txt", "a\n"), next = Put("g.txt", "a\n");
  fs::create_directory(path + ".orig");
  const RecordingSink sink = Run({path, next}, "a", "b");
  EXPECT_EQ(sink.order, "F");
  EXPECT_EQ(Bytes(next), "a\n");
  EXPECT_FALSE(fs::exists(next + ".orig"));
}

}  // namespace
