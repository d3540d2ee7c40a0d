// A rewrite that fails never loses the file: a write failing after any
// number of bytes, the length that cannot be set (files that grow, shrink,
// keep their length, become empty), a failing close, putting the original
// back failing too, and files that cannot be opened for writing
// (read-only, held by another program) in the middle of a list. A real full disk is the bad-input tests'
// (FullDiskTest.cpp, once per platform).
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <string>

#include "tests/common/RunTestSupport.h"
#ifndef _WIN32
#include "tests/common/InChild.h"
#endif

#ifdef _WIN32
#include <windows.h>

#include "textfile/PathText.h"
#else
#include <cstring>
#include <functional>
#include <grp.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#endif

namespace {

namespace fs = std::filesystem;

// Line ends of both kinds, so the rewrite changes bytes all over the file.
const std::string kOriginal = "first a\nsecond a\r\nthird";
const std::string kRewritten = "first bb\r\nsecond bb\r\nthird";
const std::string kOther = "other a\r\n";
// The same text in text form: the reader keeps no copy of such a file's
// bytes, so putting it back rebuilds them from the text.
const std::string kOriginalInTextForm = "first a\r\nsecond a\r\nthird";

class RewriteFault : public ScratchFolderTest {
 protected:
  void SetUp() override {
    ScratchFolderTest::SetUp();
    first_ = Put("f.txt", kOriginal);
    second_ = Put("g.txt", kOther);
  }

  // Runs a to bb over f.txt and g.txt.
  RecordingSink Run(bool keepGoing = false) {
    RecordingSink sink;
    RunOptions options(files_);
    options.keepGoing = keepGoing;
    RunReplace(VectorList({first_, second_}), PairSet::FromTyped("a", "bb"), sink, options);
    files_.StopFailingWrites();
    return sink;
  }

  // Names of the files now in folder.
  static std::vector<std::string> Listing(const fs::path& folder) {
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(folder))
      names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
  }

  std::string first_, second_;
};

TEST_F(RewriteFault, WriteFailingAfterAnyByteLeavesTheOriginal) {
  for (const std::string& original : {kOriginal, kOriginalInTextForm})
  for (const std::size_t block : {std::size_t{0}, std::size_t{4}}) {
    ASSERT_EQ(reference::FileAfterRun(original, "a", "bb").text, kRewritten);
    files_.SetBlockSize(block);
    for (std::size_t k = 0; k < kRewritten.size(); ++k) {
      SCOPED_TRACE(original + ", block " + std::to_string(block) + ", write fails after " +
                   std::to_string(k));
      Put("f.txt", original);
      files_.FailWritesAfter(static_cast<std::int64_t>(k), 1);
      const RecordingSink sink = Run();
      ASSERT_EQ(sink.order, "F") << "the run stops at the failed file";
      EXPECT_EQ(sink.failed[0].kind, FailureKind::WriteFailed);
      EXPECT_FALSE(LeftFileUntouched(sink.failed[0].kind));
      EXPECT_EQ(sink.failed[0].index, 0);
      EXPECT_EQ(sink.failed[0].path, first_);
      EXPECT_EQ(Bytes(first_), original);
      EXPECT_EQ(Bytes(second_), kOther);
      EXPECT_EQ(Listing(dir_), (std::vector<std::string>{"f.txt", "g.txt"}));
    }
  }
}

// How the rewrite changes a file's length.
enum class Length { Grows, Shrinks, Keeps, Empties };

struct LengthCase {
  const char* why;
  std::string original;
  const char* search;
  const char* replacement;
  Length length;
};

// Each way of changing the length, in text form (written over its own
// bytes) and not (written from its text).
const LengthCase kLengthCases[] = {
    {"grows, text form", "first a\r\nsecond a\r\nthird", "a", "bb", Length::Grows},
    {"grows, other text", "first a\nsecond a\r\nthird", "a", "bb", Length::Grows},
    {"shrinks, text form", "first aaa\r\nsecond aaa\r\nthird", "aaa", "b", Length::Shrinks},
    {"shrinks, other text", "first aaa\r\r\nsecond aaa\x1Athird", "aaa", "b", Length::Shrinks},
    {"keeps its length, text form", "first a\r\nsecond a\r\nthird", "a", "b", Length::Keeps},
    {"keeps its length, other text", "first a\r\nthird\r", "a", "bc", Length::Keeps},
    {"becomes empty, text form", "aaa", "aaa", "", Length::Empties},
    {"becomes empty, other text", "aaa\r\x1A" "after", "aaa", "", Length::Empties},
};

class RewriteLength : public RewriteFault {
 protected:
  // The run of c over f.txt, put back to c's original first.
  RecordingSink RunCase(const LengthCase& c) {
    Put("f.txt", c.original);
    RecordingSink sink;
    RunReplace(VectorList({first_}), PairSet::FromTyped(c.search, c.replacement), sink, RunOptions(files_));
    files_.StopFailingWrites();
    return sink;
  }

  // What the run makes of c, checked against the length the table claims.
  static std::string Rewritten(const LengthCase& c) {
    const std::string rewritten = reference::FileAfterRun(c.original, c.search, c.replacement).text;
    switch (c.length) {
      case Length::Grows: EXPECT_GT(rewritten.size(), c.original.size()) << c.why; break;
      case Length::Shrinks: EXPECT_LT(rewritten.size(), c.original.size()) << c.why; break;
      case Length::Keeps: EXPECT_EQ(rewritten.size(), c.original.size()) << c.why; break;
      case Length::Empties: EXPECT_EQ(rewritten, "") << c.why; break;
    }
    return rewritten;
  }

  // The run failed on f.txt, which holds its original bytes again.
  void ExpectPutBack(const RecordingSink& sink, const LengthCase& c) {
    ASSERT_EQ(sink.order, "F");
    EXPECT_EQ(sink.failed[0].kind, FailureKind::WriteFailed);
    EXPECT_EQ(Bytes(first_), c.original);
    EXPECT_EQ(Listing(dir_), (std::vector<std::string>{"f.txt", "g.txt"}));
  }

  // The run failed on f.txt, whose original bytes were saved beside it.
  void ExpectSaved(const RecordingSink& sink, const LengthCase& c) {
    ASSERT_EQ(sink.order, "F");
    EXPECT_EQ(sink.failed[0].kind, FailureKind::WriteFailedSaved);
    EXPECT_EQ(sink.failed[0].recoveryPath, first_ + ".solmina-recovery");
    EXPECT_EQ(Bytes(sink.failed[0].recoveryPath), c.original);
    fs::remove(sink.failed[0].recoveryPath);
  }
};

// The file is written over its own bytes and ends where its new bytes end.
TEST_F(RewriteLength, EndsWhereTheNewBytesEnd) {
  for (const LengthCase& c : kLengthCases)
  for (const std::size_t block : {std::size_t{0}, std::size_t{3}}) {
    SCOPED_TRACE(std::string(c.why) + ", block " + std::to_string(block));
    files_.SetBlockSize(block);
    const RecordingSink sink = RunCase(c);
    ASSERT_EQ(sink.order, "D");
    EXPECT_EQ(Bytes(first_), Rewritten(c));
  }
}

// A write failing after any byte of the new ones, or the length that
// cannot be set: the original comes back, whatever its length against the
// new bytes'.
TEST_F(RewriteLength, FailingAtAnyWriteOrAtTheLengthPutsTheOriginalBack) {
  for (const LengthCase& c : kLengthCases)
  for (const std::size_t block : {std::size_t{0}, std::size_t{3}}) {
    files_.SetBlockSize(block);
    const std::string rewritten = Rewritten(c);
    for (std::size_t k = 0; k < rewritten.size(); ++k) {
      SCOPED_TRACE(std::string(c.why) + ", block " + std::to_string(block) +
                   ", write fails after " + std::to_string(k));
      files_.FailWritesAfter(static_cast<std::int64_t>(k), 1);
      ExpectPutBack(RunCase(c), c);
    }
    SCOPED_TRACE(std::string(c.why) + ", block " + std::to_string(block) + ", the length fails");
    files_.FailSetLengthAfter(0);
    ExpectPutBack(RunCase(c), c);
  }
}

// Putting the original back fails too, at its writes or at its length:
// the original is saved beside the file.
TEST_F(RewriteLength, FailingAgainWhilePuttingBackSavesTheOriginal) {
  for (const LengthCase& c : kLengthCases) {
    const std::string rewritten = Rewritten(c);
    for (std::size_t k = 0; k < rewritten.size(); ++k) {
      SCOPED_TRACE(std::string(c.why) + ", writes fail after " + std::to_string(k));
      files_.FailWritesAfter(static_cast<std::int64_t>(k), 2);  // the rewrite and the restore
      ExpectSaved(RunCase(c), c);
    }
    {
      SCOPED_TRACE(std::string(c.why) + ", both lengths fail");
      files_.FailSetLengthAfter(0, 2);
      ExpectSaved(RunCase(c), c);
    }
    SCOPED_TRACE(std::string(c.why) + ", the length fails, then the restore's write");
    files_.FailSetLengthAfter(0);
    files_.FailWritesAfter(static_cast<std::int64_t>(rewritten.size()), 1);
    ExpectSaved(RunCase(c), c);
  }
}

TEST_F(RewriteFault, KeepGoingGoesOnAfterAFailedWrite) {
  files_.FailWritesAfter(3, 1);
  const RecordingSink sink = Run(/*keepGoing=*/true);
  EXPECT_EQ(sink.order, "FD");
  EXPECT_EQ(Bytes(first_), kOriginal);
  EXPECT_EQ(Bytes(second_), "other bb\r\n");
}

TEST_F(RewriteFault, FailedCloseLeavesTheOriginal) {
  files_.FailCloseAfter(1);  // the read's close, then the rewrite's
  const RecordingSink sink = Run();
  ASSERT_EQ(sink.order, "F");
  EXPECT_EQ(sink.failed[0].kind, FailureKind::WriteFailed);
  EXPECT_EQ(Bytes(first_), kOriginal);
  EXPECT_EQ(Bytes(second_), kOther);
}

TEST_F(RewriteFault, OriginalThatCannotBePutBackIsSavedBeside) {
  for (const std::string& original : {kOriginal, kOriginalInTextForm})
  for (const std::size_t k : {std::size_t{0}, std::size_t{9}, kRewritten.size() - 1}) {
    SCOPED_TRACE(original + ", write fails after " + std::to_string(k));
    Put("f.txt", original);
    files_.FailWritesAfter(static_cast<std::int64_t>(k), 2);  // the rewrite and the restore
    const RecordingSink sink = Run();
    ASSERT_EQ(sink.order, "F");
    EXPECT_EQ(sink.failed[0].kind, FailureKind::WriteFailedSaved);
    EXPECT_EQ(sink.failed[0].recoveryPath, first_ + ".solmina-recovery");
    EXPECT_EQ(Bytes(sink.failed[0].recoveryPath), original);
    EXPECT_EQ(Bytes(second_), kOther);
    fs::remove(sink.failed[0].recoveryPath);
  }
}

TEST_F(RewriteFault, FailedCloseAndFailedRestoreSaveTheOriginal) {
  // The rewrite's bytes all go through, its close fails, then the restore's write.
  files_.FailWritesAfter(static_cast<std::int64_t>(kRewritten.size()), 1);
  files_.FailCloseAfter(1);
  const RecordingSink sink = Run();
  ASSERT_EQ(sink.order, "F");
  EXPECT_EQ(sink.failed[0].kind, FailureKind::WriteFailedSaved);
  EXPECT_EQ(Bytes(sink.failed[0].recoveryPath), kOriginal);
}

#ifndef _WIN32
// A recovery copy is for the user alone, whatever the file let others do
// and wherever it goes: beside the file, or in the temporary folder that
// every user can read.
TEST_F(RewriteFault, ARecoveryCopyIsPrivate) {
  const mode_t umaskWas = umask(0);
  chmod(first_.c_str(), 0644);
  files_.FailWritesAfter(0, 2);
  const RecordingSink sink = Run();
  umask(umaskWas);
  ASSERT_EQ(sink.order, "F");
  ASSERT_EQ(sink.failed[0].kind, FailureKind::WriteFailedSaved);
  struct stat st;
  ASSERT_EQ(stat(sink.failed[0].recoveryPath.c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 07777, 0600u);
  EXPECT_EQ(Bytes(sink.failed[0].recoveryPath), kOriginal);
  fs::remove(sink.failed[0].recoveryPath);
}
#endif

TEST_F(RewriteFault, RecoveryNeverOverwritesAFile) {
  const std::string taken = Put("f.txt.solmina-recovery", "keep me");
  files_.FailWritesAfter(0, 2);
  const RecordingSink sink = Run();
  ASSERT_EQ(sink.order, "F");
  EXPECT_EQ(sink.failed[0].recoveryPath, first_ + ".solmina-recovery-2");
  EXPECT_EQ(Bytes(sink.failed[0].recoveryPath), kOriginal);
  EXPECT_EQ(Bytes(taken), "keep me");
}

// Points the temporary folder of this process elsewhere for one test.
class TempFolderOverride {
 public:
  explicit TempFolderOverride(const std::string& folder) {
#ifdef _WIN32
    char old[MAX_PATH];
    const DWORD n = GetEnvironmentVariableA("TMP", old, sizeof old);
    had_ = n > 0 && n < sizeof old;
    if (had_) old_ = old;
    SetEnvironmentVariableA("TMP", folder.c_str());
#else
    const char* old = std::getenv("TMPDIR");
    had_ = old != nullptr;
    if (had_) old_ = old;
    setenv("TMPDIR", folder.c_str(), 1);
#endif
  }
  ~TempFolderOverride() {
#ifdef _WIN32
    SetEnvironmentVariableA("TMP", had_ ? old_.c_str() : nullptr);
#else
    if (had_) setenv("TMPDIR", old_.c_str(), 1);
    else unsetenv("TMPDIR");
#endif
  }

 private:
  bool had_ = false;
  std::string old_;
};

TEST_F(RewriteFault, FolderRefusingTheRecoveryFileLeavesItInTheTempFolder) {
  const fs::path temp = dir_ / "temp";
  fs::create_directories(temp);
  const TempFolderOverride override(temp.string());
  files_.FailWritesAfter(5, 3);  // the rewrite, the restore, the copy beside
  const RecordingSink sink = Run();
  ASSERT_EQ(sink.order, "F");
  EXPECT_EQ(sink.failed[0].kind, FailureKind::WriteFailedSaved);
  EXPECT_EQ(fs::path(sink.failed[0].recoveryPath), temp / "f.txt.solmina-recovery");
  EXPECT_EQ(Bytes(sink.failed[0].recoveryPath), kOriginal);
  EXPECT_EQ(Listing(dir_), (std::vector<std::string>{"f.txt", "g.txt", "temp"}))
      << "the copy that failed beside the file is removed";
}

TEST_F(RewriteFault, NoPlaceForTheOriginalIsReportedLost) {
  const fs::path temp = dir_ / "temp";
  fs::create_directories(temp);
  const TempFolderOverride override(temp.string());
  files_.FailWritesAfter(5);  // every write from here on fails
  const RecordingSink sink = Run();
  ASSERT_EQ(sink.order, "F");
  EXPECT_EQ(sink.failed[0].kind, FailureKind::WriteFailedLost);
  EXPECT_EQ(sink.failed[0].recoveryPath, "");
  EXPECT_EQ(Listing(dir_), (std::vector<std::string>{"f.txt", "g.txt", "temp"}));
  EXPECT_TRUE(Listing(temp).empty()) << "no partial copy is left behind";
  EXPECT_EQ(Bytes(second_), kOther);
}

#ifdef _WIN32

// The second of three files cannot be opened for writing: the first is
// rewritten, the second and third are untouched.
void ExpectStoppedAtSecond(const std::string& order, FailureKind kind, int index) {
  EXPECT_EQ(order, "DF");
  EXPECT_EQ(kind, FailureKind::CannotOpenForWriting);
  EXPECT_EQ(index, 1);
}

// A dry run going on past failures, as the preview makes it, over the three
// files: the second is foreseen to fail as the run fails on it, and no
// file changes.
void ExpectForeseenAtSecond(const std::vector<std::string>& paths) {
  std::vector<std::string> before;
  for (const std::string& path : paths) before.push_back(WholeFile(path));
  RecordingSink sink;
  RunOptions options(fileio::SystemFileSystem());
  options.dryRun = true;
  options.keepGoing = true;
  RunReplace(VectorList(paths), PairSet::FromTyped("a", "bb"), sink, options);
  EXPECT_EQ(sink.order, "DFD");
  ASSERT_EQ(sink.failed.size(), 1u);
  EXPECT_EQ(sink.failed[0].kind, FailureKind::CannotOpenForWriting);
  EXPECT_EQ(sink.failed[0].index, 1);
  for (std::size_t i = 0; i < paths.size(); ++i) EXPECT_EQ(WholeFile(paths[i]), before[i]) << i;
}

TEST_F(RewriteFault, FileHeldByAnotherProgramStopsTheRun) {
  const std::string third = Put("h.txt", "a\r\n");
  HANDLE holder = CreateFileA(second_.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr,
                              OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  ASSERT_NE(holder, INVALID_HANDLE_VALUE);
  ExpectForeseenAtSecond({first_, second_, third});
  RecordingSink sink;
  RunReplace(VectorList({first_, second_, third}), PairSet::FromTyped("a", "bb"), sink, RunOptions(fileio::SystemFileSystem()));
  CloseHandle(holder);
  ASSERT_EQ(sink.failed.size(), 1u);
  ExpectStoppedAtSecond(sink.order, sink.failed[0].kind, sink.failed[0].index);
  EXPECT_EQ(Bytes(first_), kRewritten);
  EXPECT_EQ(Bytes(second_), kOther);
  EXPECT_EQ(Bytes(third), "a\r\n");
}

// A hidden file and a system file in the list are rewritten like any other
// and keep their attributes: the file is written over, not made anew.
TEST_F(RewriteFault, HiddenAndSystemFilesAreRewrittenWithTheirAttributes) {
  const struct {
    const char* name;
    DWORD attributes;
  } cases[] = {{"hidden.txt", FILE_ATTRIBUTE_HIDDEN},
               {"system.txt", FILE_ATTRIBUTE_SYSTEM},
               {"both.txt", FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string path = Put(c.name, kOriginal);
    const std::wstring wide = fileio::SystemPath(path);
    ASSERT_TRUE(SetFileAttributesW(wide.c_str(), c.attributes));
    RecordingSink sink;
    RunReplace(VectorList({path}), PairSet::FromTyped("a", "bb"), sink, RunOptions(files_));
    const DWORD after = GetFileAttributesW(wide.c_str());
    SetFileAttributesW(wide.c_str(), FILE_ATTRIBUTE_NORMAL);
    EXPECT_EQ(sink.order, "D");
    EXPECT_EQ(Bytes(path), kRewritten);
    ASSERT_NE(after, INVALID_FILE_ATTRIBUTES);
    EXPECT_EQ(after & (FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM), c.attributes);
  }
}

// Wine run as root writes read-only files anyway: there the test skips, and
// tests/suites/wine-ordinary-user.sh runs it again as an ordinary user.
TEST_F(RewriteFault, ReadOnlyFileStopsTheRunAsOrdinaryUser) {
  const std::string third = Put("h.txt", "a\r\n");
  ASSERT_TRUE(SetFileAttributesA(second_.c_str(), FILE_ATTRIBUTE_READONLY));
  HANDLE probe = CreateFileA(second_.c_str(), GENERIC_WRITE, 0, nullptr, OPEN_EXISTING,
                             FILE_ATTRIBUTE_NORMAL, nullptr);
  if (probe != INVALID_HANDLE_VALUE) {
    CloseHandle(probe);
    SetFileAttributesA(second_.c_str(), FILE_ATTRIBUTE_NORMAL);
    ASSERT_EQ(std::getenv("SOLMINA_AS_ORDINARY_USER"), nullptr)
        << "an ordinary user could open a read-only file for writing";
    GTEST_SKIP() << "a read-only file opens for writing here (Wine as root): "
                    "run by tests/suites/wine-ordinary-user.sh";
  }
  ExpectForeseenAtSecond({first_, second_, third});
  RecordingSink sink;
  RunReplace(VectorList({first_, second_, third}), PairSet::FromTyped("a", "bb"), sink, RunOptions(fileio::SystemFileSystem()));
  SetFileAttributesA(second_.c_str(), FILE_ATTRIBUTE_NORMAL);
  ASSERT_EQ(sink.failed.size(), 1u);
  ExpectStoppedAtSecond(sink.order, sink.failed[0].kind, sink.failed[0].index);
  EXPECT_EQ(Bytes(first_), kRewritten);
  EXPECT_EQ(Bytes(second_), kOther);
  EXPECT_EQ(Bytes(third), "a\r\n");
}

#else

// The run over list, told as text: the order of reports, then each failure's
// kind and index.
std::string RunAndTell(const VectorList& list, const RunOptions& options = RunOptions(fileio::SystemFileSystem())) {
  RecordingSink sink;
  RunReplace(list, PairSet::FromTyped("a", "bb"), sink, options);
  std::string told = sink.order;
  for (const RunFailure& f : sink.failed)
    told += " " + std::to_string(static_cast<int>(f.kind)) + " " + std::to_string(f.index);
  return told;
}

std::string Told(const std::string& order, FailureKind kind, int index) {
  return order + " " + std::to_string(static_cast<int>(kind)) + " " + std::to_string(index);
}

// Root may write any file, so as root the run goes to a child process that
// has become the unprivileged user "nobody".
TEST_F(RewriteFault, ReadOnlyFileStopsTheRunAsOrdinaryUser) {
  const std::string third = Put("h.txt", "a\r\n");
  ASSERT_EQ(chmod(dir_.c_str(), 0777), 0);
  for (const std::string& path : {first_, third}) ASSERT_EQ(chmod(path.c_str(), 0666), 0);
  ASSERT_EQ(chmod(second_.c_str(), 0444), 0);
  const VectorList list({first_, second_, third});
  // First a dry run going on past failures, as the preview makes it: it
  // foresees the failure on the second file, and changes nothing.
  RunOptions preview(fileio::SystemFileSystem());
  preview.dryRun = true;
  preview.keepGoing = true;
  auto asOrdinaryUser = [&list](const RunOptions& options) {
    return geteuid() != 0 ? RunAndTell(list, options)
                          : InChild([] { return setgroups(0, nullptr) == 0 && setgid(65534) == 0 &&
                                                setuid(65534) == 0; },
                                    [&] { return RunAndTell(list, options); });
  };
  EXPECT_EQ(asOrdinaryUser(preview), Told("DFD", FailureKind::CannotOpenForWriting, 1));
  EXPECT_EQ(Bytes(first_), kOriginal);
  EXPECT_EQ(Bytes(third), "a\r\n");
  const std::string told = asOrdinaryUser(RunOptions(fileio::SystemFileSystem()));
  EXPECT_EQ(told, Told("DF", FailureKind::CannotOpenForWriting, 1));
  EXPECT_EQ(Bytes(first_), kRewritten);
  EXPECT_EQ(Bytes(second_), kOther);
  EXPECT_EQ(Bytes(third), "a\r\n");
}

// A file larger than the memory the process may take: reported, untouched,
// and the run can go on. The limit is set in a child process.
TEST_F(RewriteFault, FileTooLargeForMemoryIsLeftAlone) {
#if defined(__SANITIZE_ADDRESS__)
  GTEST_SKIP() << "AddressSanitizer cannot run under an address-space limit";
#endif
  const std::string huge = PathOf("huge.txt");
  std::ofstream(huge, std::ios::binary) << "a\r\n";
  fs::resize_file(huge, std::uintmax_t{1} << 30);  // sparse: takes no disk
  const VectorList list({huge, second_});
  RunOptions keepGoing(fileio::SystemFileSystem());
  keepGoing.keepGoing = true;
  const std::string told = InChild(
      [] {
        constexpr rlim_t kLimit = rlim_t{512} << 20;
        const rlimit limit = {kLimit, kLimit};
        return setrlimit(RLIMIT_AS, &limit) == 0;
      },
      [&] { return RunAndTell(list, keepGoing); });
  EXPECT_EQ(told, Told("FD", FailureKind::OutOfMemory, 0));
  EXPECT_TRUE(LeftFileUntouched(FailureKind::OutOfMemory)) << "the window's box for a file not read";
  EXPECT_EQ(fs::file_size(huge), std::uintmax_t{1} << 30);
  EXPECT_EQ(Bytes(second_), "other bb\r\n");
}

#endif

}  // namespace
