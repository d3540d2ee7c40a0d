// The undo of a run: a run with an UndoStore as its observer, then Undo.
// Every byte comes back (line ends of every kind, a 0x1A cut, Shift-JIS, a
// file listed twice); files changed since, deleted or unreadable are left
// as they are and named; a run over the budget keeps nothing; a write that
// fails during the undo loses neither version of the file.
#include <gtest/gtest.h>

#include <fstream>
#include <functional>
#include <string>

#include "tests/common/RunTestSupport.h"
#include "replace/UndoStore.h"

namespace {

namespace fs = std::filesystem;
using namespace std::string_literals;

class Undo : public ScratchFolderTest {
 protected:
  RecordingSink Run(UndoStore& store, const std::vector<std::string>& paths,
                    const std::string& search, const std::string& replacement) {
    RecordingSink sink;
    RunOptions options(files_);
    options.observer = &store;
    RunReplace(VectorList(paths), PairSet::FromTyped(search, replacement), sink, options);
    return sink;
  }
  static std::vector<std::string> Paths(const UndoReport& report) {
    std::vector<std::string> paths;
    for (const LeftAlone& left : report.leftAlone) paths.push_back(left.path);
    return paths;
  }
};

struct UndoCase {
  const char* name;
  std::string bytes;
  std::string search, replacement;
};

void PrintTo(const UndoCase& c, std::ostream* os) { *os << c.name; }

// count lines of text in CR LF, every tenth holding word.
std::string LinesWith(int count, const std::string& text, const std::string& word) {
  std::string lines;
  for (int i = 0; i < count; ++i) lines += text + (i % 10 == 3 ? word : "") + "\r\n";
  return lines;
}

class UndoOneFile : public Undo, public ::testing::WithParamInterface<UndoCase> {};

TEST_P(UndoOneFile, GivesBackEveryByte) {
  const UndoCase& c = GetParam();
  const std::string path = Put("f.txt", c.bytes);
  UndoStore store(1 << 20);
  const RecordingSink sink = Run(store, {path}, c.search, c.replacement);
  ASSERT_EQ(sink.order, "D");
  ASSERT_TRUE(sink.done[0].changed) << "a case that changes nothing tests nothing";
  ASSERT_EQ(Bytes(path), reference::FileAfterRun(c.bytes, c.search, c.replacement).text);
  ASSERT_EQ(store.FileCount(), 1);

  const UndoReport report = store.Undo(files_);
  EXPECT_EQ(report.restored, 1);
  EXPECT_TRUE(report.leftAlone.empty());
  EXPECT_EQ(Bytes(path), c.bytes);
  EXPECT_TRUE(store.Empty()) << "an undo empties the store";
}

INSTANTIATE_TEST_SUITE_P(
    Bytes, UndoOneFile,
    ::testing::Values(
        UndoCase{"CrLf", "xa\r\nay\r\n", "a", "b"},
        UndoCase{"LfOnly", "xa\nay\n", "a", "b"},
        UndoCase{"LoneCrs", "a\rb\r\r\nc\r", "b", "B"},
        UndoCase{"EndMarkerCut", "a\r\n\x1A" "tail\r\nbytes", "a", "b"},
        UndoCase{"OnlyNormalised", "one\ntwo\r\nthree\r", "", ""},
        UndoCase{"ShiftJis", "\x95\x5C\\\r\n\xB1\x95\x5C", "\\\\", "/"},
        UndoCase{"EmptiedWhole", "aaaa", "a", ""},
        UndoCase{"GrownMuch", "a\r\n", "a", std::string(5000, 'w')},
        // Changed here and there: kept as a recipe, not a copy.
        UndoCase{"SparseGrown", LinesWith(300, "a line of text ", "tanuki"), "tanuki", "kitsune"},
        UndoCase{"SparseShrunk", LinesWith(300, "a line of text ", "tanuki"), "tanuki", ""},
        UndoCase{"SparseAtBothEnds", "tanuki" + LinesWith(300, "text ", "") + "tanuki", "tanuki", "x"},
        UndoCase{"SparseShiftJis", LinesWith(300, "\x95\x5C\x83\x5C ", "\\"), "\\\\", "/"},
        UndoCase{"SparseAcrossLines", LinesWith(300, "text ", "end"), "end\\n", "END\\n"}),
    [](const ::testing::TestParamInfo<UndoCase>& info) { return std::string(info.param.name); });

// Listed twice, the file is replaced twice; the undo gives back the bytes
// of before the run, once: kept as a copy (an LF file) or as a recipe (a
// long CR LF file changed here and there, whose recipe is told by the
// first write's bytes, not the last's).
TEST_F(Undo, AFileListedTwiceGetsTheBytesOfBeforeTheRun) {
  for (const std::string& bytes : {std::string("a\n"), LinesWith(300, "a line ", "tanuki")}) {
    const std::string twice = Put("twice.txt", bytes), other = Put("other.txt", "xa\r\n");
    UndoStore store(1 << 20);
    Run(store, {twice, other, twice}, "a", "ab");
    ASSERT_NE(Bytes(twice).find("abb"), std::string::npos);
    EXPECT_EQ(store.FileCount(), 2);
    const UndoReport report = store.Undo(files_);
    EXPECT_EQ(report.restored, 2);
    EXPECT_EQ(Bytes(twice), bytes);
    EXPECT_EQ(Bytes(other), "xa\r\n");
  }
}

// A large file changed in three places keeps a few bytes, not a copy: a
// budget far below its size holds it, and the undo gives back every byte.
TEST_F(Undo, AFileChangedHereAndThereKeepsLittle) {
  std::string bytes = "tanuki\r\n" + LinesWith(20000, "本文の行です。", "") + "tanuki\r\n";
  bytes.insert(bytes.size() / 2, "tanuki");
  const std::string path = Put("big.txt", bytes);
  UndoStore store(path.size() + 1000);
  Run(store, {path}, "tanuki", "kitsune");
  ASSERT_GT(bytes.size(), 100000u);
  EXPECT_FALSE(store.OverBudget());
  ASSERT_EQ(store.FileCount(), 1);
  EXPECT_EQ(store.Undo(files_).restored, 1);
  EXPECT_EQ(Bytes(path), bytes);
}

// Two spellings of one file: the later change is undone first.
TEST_F(Undo, TwoSpellingsOfOneFileUnwindInOrder) {
  const std::string path = Put("f.txt", "a\n");
  const std::string alias = (dir_ / "." / "f.txt").string();
  UndoStore store(1 << 20);
  Run(store, {path, alias}, "a", "ab");
  ASSERT_EQ(Bytes(path), "abb\r\n");
  ASSERT_EQ(store.FileCount(), 2);
  const UndoReport report = store.Undo(files_);
  EXPECT_EQ(report.restored, 2);
  EXPECT_EQ(Bytes(path), "a\n");
}

TEST_F(Undo, KeepsOnlyTheFilesWhoseBytesChanged) {
  const std::string same = Put("same.txt", "nothing\r\n");
  const std::string binary = Put("bin.dat", "a\0a"s);
  const std::string changed = Put("changed.txt", "a\r\n");
  UndoStore store(1 << 20);
  Run(store, {same, binary, changed}, "a", "b");
  EXPECT_EQ(store.FileCount(), 1);
  UndoStore nothing(1 << 20);
  Run(nothing, {same, binary}, "a", "b");
  EXPECT_TRUE(nothing.Empty());
  EXPECT_FALSE(nothing.OverBudget());
}

TEST_F(Undo, ADryRunKeepsNothing) {
  const std::string path = Put("f.txt", "a\n");
  UndoStore store(1 << 20);
  RecordingSink sink;
  RunOptions options(fileio::SystemFileSystem());
  options.observer = &store;
  options.dryRun = true;
  RunReplace(VectorList({path}), PairSet::FromTyped("a", "b"), sink, options);
  EXPECT_TRUE(store.Empty());
}

// Between the run and the undo one file is edited, one deleted, one
// replaced by a folder: those are named, in the run's order, and left as
// they are; the others come back. The missing file and the one that cannot
// be opened are kept: once they are back as the run left them (the drive
// plugged in again), a second undo restores them.
TEST_F(Undo, FilesChangedMissingOrUnreadableAreNamedAndLeftAlone) {
  const std::string first = Put("1.txt", "a1\r\n"), edited = Put("2.txt", "a2\n"),
                    deleted = Put("3.txt", "a3\n"), folder = Put("4.txt", "a4\n"),
                    last = Put("5.txt", "a5\n");
  UndoStore store(1 << 20);
  Run(store, {first, edited, deleted, folder, last}, "a", "b");
  ASSERT_EQ(store.FileCount(), 5);
  Put("2.txt", "b2\r\nedited\r\n");
  fs::remove(deleted);
  fs::remove(folder);
  fs::create_directory(folder);

  const UndoReport report = store.Undo(files_);
  EXPECT_EQ(report.restored, 2);
  ASSERT_EQ(Paths(report), (std::vector<std::string>{edited, deleted, folder}));
  EXPECT_EQ(report.leftAlone[0].reason, LeftAloneReason::Changed);
  EXPECT_EQ(report.leftAlone[1].reason, LeftAloneReason::Missing);
  EXPECT_EQ(report.leftAlone[2].reason, LeftAloneReason::CannotOpen);
  EXPECT_EQ(Bytes(first), "a1\r\n");
  EXPECT_EQ(Bytes(last), "a5\n");
  EXPECT_EQ(Bytes(edited), "b2\r\nedited\r\n");
  EXPECT_FALSE(fs::exists(deleted)) << "a missing file is not made again";
  EXPECT_TRUE(fs::is_directory(folder));
  EXPECT_EQ(store.FileCount(), 2) << "the missing file and the one not opened are kept for a retry";

  fs::remove(folder);
  Put("4.txt", "b4\r\n");  // as the run left it
  Put("3.txt", "b3\r\n");
  const UndoReport retry = store.Undo(files_);
  EXPECT_EQ(retry.restored, 2);
  EXPECT_EQ(Bytes(folder), "a4\n");
  EXPECT_EQ(Bytes(deleted), "a3\n");
  EXPECT_TRUE(store.Empty());
}

// A change that keeps the size is still seen.
TEST_F(Undo, AnEditOfTheSameSizeIsSeen) {
  const std::string path = Put("f.txt", "aaaa\r\n");
  UndoStore store(1 << 20);
  Run(store, {path}, "a", "b");
  Put("f.txt", "bbbc\r\n");
  const UndoReport report = store.Undo(files_);
  EXPECT_EQ(report.restored, 0);
  ASSERT_EQ(report.leftAlone.size(), 1u);
  EXPECT_EQ(report.leftAlone[0].reason, LeftAloneReason::Changed);
  EXPECT_EQ(Bytes(path), "bbbc\r\n");
}

// Between the undo's look at a file and its write, another program saves
// a newer version over it (or writes to it, or deletes it): that version
// stays, and the file is named as changed; nothing is made again.
TEST_F(Undo, AFileReplacedWhileItIsPutBackIsLeftAsTheOtherProgramLeftIt) {
  struct Case {
    const char* name;
    std::function<void(const std::string& path)> change;
    const char* bytesAfterwards;  // null: no file
  };
  const Case cases[] = {
      {"a newer file moved over it",
       [this](const std::string& path) {
         const std::string newer = Put("newer.tmp", "newer\r\n");
         fs::rename(newer, path);
       },
       "newer\r\n"},
      {"appended to",
       [](const std::string& path) { std::ofstream(path, std::ios::binary | std::ios::app) << "more\r\n"; },
       "bbbb\r\nmore\r\n"},
      {"deleted", [](const std::string& path) { fs::remove(path); }, nullptr},
  };
  for (const Case& c : cases) {
    const std::string path = Put("f.txt", "aaaa\r\n");
    UndoStore store(1 << 20);
    Run(store, {path}, "a", "b");
    files_.beforeOpenForWriting = [&](const char* opened) {
      if (path == opened) c.change(path);
      files_.beforeOpenForWriting = nullptr;
    };
    const UndoReport report = store.Undo(files_);
    files_.beforeOpenForWriting = nullptr;
    EXPECT_EQ(report.restored, 0) << c.name;
    ASSERT_EQ(report.leftAlone.size(), 1u) << c.name;
    EXPECT_EQ(report.leftAlone[0].reason, LeftAloneReason::Changed) << c.name;
    if (c.bytesAfterwards)
      EXPECT_EQ(Bytes(path), c.bytesAfterwards) << c.name;
    else
      EXPECT_FALSE(fs::exists(path)) << c.name << ": a file deleted was made again";
  }
}

// The budget counts each kept file's bytes and its path. A run that goes
// over it keeps nothing, also of the files before; the run itself goes on.
TEST_F(Undo, ARunOverTheBudgetKeepsNothing) {
  const std::string a = Put("a.txt", std::string(100, 'a')), b = Put("b.txt", std::string(100, 'a'));
  const std::size_t oneFile = 100 + a.size();
  struct Case {
    std::size_t budget;
    bool over;
  };
  for (const Case& c : {Case{oneFile + 100 + b.size(), false}, Case{oneFile + 100 + b.size() - 1, true},
                        Case{oneFile - 1, true}}) {
    SCOPED_TRACE(c.budget);
    Put("a.txt", std::string(100, 'a'));
    Put("b.txt", std::string(100, 'a'));
    UndoStore store(c.budget);
    const RecordingSink sink = Run(store, {a, b}, "a", "b");
    EXPECT_EQ(sink.order, "DD");
    EXPECT_EQ(Bytes(b), std::string(100, 'b')) << "the run is not held back";
    EXPECT_EQ(store.OverBudget(), c.over);
    EXPECT_EQ(store.WantsFiles(), !c.over);
    EXPECT_EQ(store.FileCount(), c.over ? 0 : 2);
    EXPECT_EQ(store.Undo(files_).restored, c.over ? 0 : 2);
    EXPECT_EQ(Bytes(a), std::string(100, c.over ? 'b' : 'a'));
  }
}

TEST_F(Undo, TheDefaultBudgetIsAtMostOneGibAndHalfThatIn32Bits) {
  const std::size_t budget = DefaultUndoBudget();
  EXPECT_LE(budget, std::size_t{1} << 30);
  if (sizeof(void*) < 8) {
    EXPECT_LE(budget, std::size_t{1} << 29);
  }
  EXPECT_GT(budget, 0u);
}

// The restore's write fails once: the file gets the bytes of before the
// undo back and stays kept; the next undo puts it back.
TEST_F(Undo, AFailedWriteLeavesTheFileAsTheRunLeftItForAnotherTry) {
  const std::string path = Put("f.txt", "first a\nsecond a\r\n");
  UndoStore store(1 << 20);
  Run(store, {path}, "a", "bbbbbb");
  const std::string rewritten = Bytes(path);
  files_.FailWritesAfter(3, 1);
  const UndoReport failed = store.Undo(files_);
  files_.StopFailingWrites();
  EXPECT_EQ(failed.restored, 0);
  ASSERT_EQ(failed.leftAlone.size(), 1u);
  EXPECT_EQ(failed.leftAlone[0].reason, LeftAloneReason::WriteFailed);
  EXPECT_EQ(Bytes(path), rewritten);
  EXPECT_EQ(store.FileCount(), 1);

  EXPECT_EQ(store.Undo(files_).restored, 1);
  EXPECT_EQ(Bytes(path), "first a\nsecond a\r\n");
}

// Putting the bytes of before the undo back fails too: the original bytes
// are saved beside the file and named.
TEST_F(Undo, WhenBothWritesFailTheOriginalIsSaved) {
  const std::string path = Put("f.txt", "a\r\n");
  UndoStore store(1 << 20);
  Run(store, {path}, "a", "b");
  files_.FailWritesAfter(0, 2);
  const UndoReport report = store.Undo(files_);
  files_.StopFailingWrites();
  ASSERT_EQ(report.leftAlone.size(), 1u);
  EXPECT_EQ(report.leftAlone[0].reason, LeftAloneReason::WriteFailedSaved);
  EXPECT_EQ(report.leftAlone[0].recoveryPath, path + ".solmina-recovery");
  EXPECT_EQ(Bytes(path + ".solmina-recovery"), "a\r\n");
  EXPECT_TRUE(store.Empty());
}

// The length of the restored file cannot be set, once and then twice, for
// a file the run made longer and one it made shorter: first the file gets
// the bytes the run left and stays kept, then the original is saved beside.
TEST_F(Undo, TheLengthFailingLosesNeitherVersion) {
  const struct {
    std::string original;
    const char* replacement;
  } cases[] = {{"first a\nsecond a\r\n", "bbbbbb"}, {"first a\r\nsecond a\r\n", ""}};
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string("a replaced by \"") + c.replacement + "\"");
    const std::string path = Put("f.txt", c.original);
    UndoStore store(1 << 20);
    Run(store, {path}, "a", c.replacement);
    const std::string rewritten = Bytes(path);
    ASSERT_NE(rewritten.size(), c.original.size());
    files_.FailSetLengthAfter(0);
    const UndoReport failed = store.Undo(files_);
    ASSERT_EQ(failed.leftAlone.size(), 1u);
    EXPECT_EQ(failed.leftAlone[0].reason, LeftAloneReason::WriteFailed);
    EXPECT_EQ(Bytes(path), rewritten);
    EXPECT_EQ(store.FileCount(), 1);

    files_.FailSetLengthAfter(0, 2);
    const UndoReport saved = store.Undo(files_);
    ASSERT_EQ(saved.leftAlone.size(), 1u);
    EXPECT_EQ(saved.leftAlone[0].reason, LeftAloneReason::WriteFailedSaved);
    EXPECT_EQ(Bytes(saved.leftAlone[0].recoveryPath), c.original);
    EXPECT_TRUE(store.Empty());
    fs::remove(saved.leftAlone[0].recoveryPath);
  }
}

}  // namespace
