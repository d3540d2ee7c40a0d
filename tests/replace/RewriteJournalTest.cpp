// A run stopped at any moment leaves a file that the next start brings back
// whole: the program is stopped at each of its write and length calls in
// turn (the call done whole, or torn after some of its pages), over files
// that grow, shrink, keep their length, change their line ends, are
// UTF-8 or UTF-16, with kept line ends and with moves of many pages; the
// recovery then finds the original or the whole new bytes, byte for byte.
// Then the journals that recovery must not trust or must not touch: a
// file changed since by another program, a journal cut short or garbled,
// one of a program still running, a journal folder that refuses it.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "replace/RewriteJournal.h"
#include "tests/common/RunTestSupport.h"

#ifdef _WIN32
#include <windows.h>
#include <tlhelp32.h>
#else
#include <unistd.h>
#endif

namespace {

namespace fs = std::filesystem;

// Lines with a word to replace here and there, CR LF line ends.
std::string Lines(int count, const std::string& lineEnd = "\r\n") {
  std::string text;
  for (int i = 0; i < count; ++i)
    text += "line " + std::to_string(i) + (i % 3 == 0 ? " tanuki " : " plain ") + "words" + lineEnd;
  return text;
}

struct CrashCase {
  const char* name;
  std::string original;
  std::vector<ReplacePair> pairs;  // UTF-8
  bool keepLineEnds = false;
};

std::vector<CrashCase> CrashCases() {
  const std::string utf16Le = [] {
    std::string units = "\xFF\xFE";
    for (const char c : Lines(12)) units += std::string(1, c) + '\0';
    return units;
  }();
  return {
      {"grows", Lines(24), {{"tanuki", "kitsune"}}},
      {"shrinks", Lines(24), {{"tanuki", "fox"}}},
      {"keeps its length", Lines(24), {{"tanuki", "mujina"}}},
      {"grows and shrinks", Lines(24), {{"tanuki", "t"}, {"plain", "plainer than ever"}}},
      {"moves many pages", Lines(24), {{"line 0 ", std::string(300, 'x')}}},
      {"shrinks by many pages", std::string(300, 'y') + Lines(12), {{std::string(300, 'y'), "z"}}},
      {"loses its tail", Lines(12) + "tanuki", {{"tanuki", ""}}},
      {"changes its line ends", Lines(24, "\n"), {{"tanuki", "kitsune"}}},
      {"keeps LF line ends", Lines(24, "\n"), {{"tanuki", "kitsune"}}, true},
      {"UTF-8", "\xEF\xBB\xBF" + Lines(12) + "たぬき\r\n", {{"たぬき", "きつねの嫁入り"}}},
      {"UTF-16", utf16Le, {{"tanuki", "kitsune"}}},
  };
}

class RewriteJournalTest : public ScratchFolderTest {
 protected:
  void SetUp() override {
    ScratchFolderTest::SetUp();
    journals_ = dir_ / "journals";
    fs::create_directories(journals_);
  }

  std::string JournalPath() const { return (journals_ / NewJournalName()).u8string(); }

  // Runs the pairs over paths with a journal; the sink's record.
  RecordingSink Run(const std::vector<std::string>& paths, const CrashCase& c, fileio::FileSystem& files,
                    const std::string& journalPath) {
    RecordingSink sink;
    RunOptions options(files);
    options.keepLineEnds = c.keepLineEnds;
    options.keepGoing = true;
    RunJournal journal(files, journalPath);
    options.journal = &journal;
    RunReplace(VectorList(paths), PairSet::FromUnicode(c.pairs), sink, options);
    return sink;
  }

  // The journals left in the folder.
  std::size_t JournalsLeft() const {
    return static_cast<std::size_t>(std::distance(fs::directory_iterator(journals_), fs::directory_iterator()));
  }

  fs::path journals_;
};

TEST_F(RewriteJournalTest, StopAtEveryCallLeavesTheOriginalOrTheNewBytes) {
  struct Sizes {
    std::size_t atomic, block;
  };
  for (const Sizes sizes : {Sizes{16, 64}, Sizes{64, 64}, Sizes{0, 0}})
  for (const CrashCase& c : CrashCases()) {
    SCOPED_TRACE(std::string(c.name) + ", atomic " + std::to_string(sizes.atomic) + ", block " +
                 std::to_string(sizes.block));
    files_.SetAtomicWriteSize(sizes.atomic);
    files_.SetBlockSize(sizes.block);
    // The new bytes, and the calls of a run that is not stopped.
    const std::string other = Put("other.txt", Lines(6));
    const std::string path = Put("f.txt", c.original);
    files_.StopAtCall(0);
    const RecordingSink clean = Run({path, other}, c, files_, JournalPath());
    ASSERT_EQ(clean.done.size(), 2u);
    ASSERT_TRUE(clean.done[0].changed);
    const std::string rewritten = Bytes(path);
    const std::string otherRewritten = Bytes(other);
    const int calls = files_.Calls();
    ASSERT_GE(calls, 4);  // the journal, a write, the length, done
    EXPECT_EQ(JournalsLeft(), 0u) << "a finished run removes its journal";
    for (const auto how : {FaultyFileSystem::StoppedWrite::Whole, FaultyFileSystem::StoppedWrite::Torn})
    for (int k = 1; k <= calls; ++k) {
      SCOPED_TRACE("stopped at call " + std::to_string(k) +
                   (how == FaultyFileSystem::StoppedWrite::Torn ? ", torn" : ""));
      Put("f.txt", c.original);
      Put("other.txt", Lines(6));
      files_.StopAtCall(k, how);
      EXPECT_THROW(Run({path, other}, c, files_, JournalPath()), ProgramStopped);
      files_.StopAtCall(0);
      const std::vector<RecoveryNote> notes =
          RecoverInterruptedRewrites(fileio::SystemFileSystem(), journals_.u8string());
      const std::string now = Bytes(path);
      ASSERT_TRUE(now == c.original || now == rewritten) << "cut: " << now.size() << " bytes";
      const std::string otherNow = Bytes(other);
      ASSERT_TRUE(otherNow == Lines(6) || otherNow == otherRewritten);
      EXPECT_EQ(JournalsLeft(), 0u);
      for (const RecoveryNote& note : notes) {
        EXPECT_NE(note.kind, RecoveryNote::ChangedSince) << note.path;
        if (note.kind == RecoveryNote::PutBack) {
          EXPECT_EQ(Bytes(note.path), note.path == path ? c.original : Lines(6));
        }
      }
    }
  }
}

// Over its own bytes the journal holds the recipe and a fingerprint per
// page written, not the file: a few matches in a large file cost little.
TEST_F(RewriteJournalTest, JournalOfAFileChangedHereAndThereIsSmall) {
  std::string original;
  for (int i = 0; i < 4000; ++i) original += "a plain line of a long file " + std::to_string(i) + "\r\n";
  original.replace(1000, 6, "tanuki");
  original.replace(90000, 6, "tanuki");
  const std::string path = Put("big.txt", original);
  std::uintmax_t largest = 0;
  // The journal's size is looked at just before the file's length is set.
  class Watch : public FaultyFileSystem {
   public:
    fs::path folder;
    std::uintmax_t* largest = nullptr;
    bool SetLength(const fileio::File& file, std::int64_t length) override {
      for (const auto& entry : fs::directory_iterator(folder))
        *largest = std::max(*largest, fs::file_size(entry.path()));
      return FaultyFileSystem::SetLength(file, length);
    }
  } watch;
  watch.folder = journals_;
  watch.largest = &largest;
  for (const char* replacement : {"mujina", "kitsune"}) {
    Put("big.txt", original);
    largest = 0;
    const RecordingSink sink = Run({path}, {"", "", {{"tanuki", replacement}}}, watch, JournalPath());
    ASSERT_EQ(sink.done.size(), 1u);
    EXPECT_EQ(sink.done[0].replacements, 2u);
    EXPECT_GT(largest, 0u) << "a journal was there while the file was written";
    EXPECT_LT(largest, original.size() / 20) << replacement;
  }
}

// Another program changed the file after the stop: its bytes are neither the
// original nor a stopped rewrite, and they stay.
TEST_F(RewriteJournalTest, FileChangedSinceTheStopIsLeftAsItIs) {
  const CrashCase c{"", Lines(40), {{"tanuki", "kitsune"}}};
  files_.SetAtomicWriteSize(16);
  files_.SetBlockSize(64);
  const std::string path = Put("f.txt", c.original);
  files_.StopAtCall(6);
  EXPECT_THROW(Run({path}, c, files_, JournalPath()), ProgramStopped);
  files_.StopAtCall(0);
  const std::string edited = "an editor saved this\r\n" + Bytes(path).substr(10);
  Put("f.txt", edited);
  const std::vector<RecoveryNote> notes = RecoverInterruptedRewrites(fileio::SystemFileSystem(), journals_.u8string());
  ASSERT_EQ(notes.size(), 1u);
  EXPECT_EQ(notes[0].kind, RecoveryNote::ChangedSince);
  EXPECT_EQ(notes[0].path, path);
  EXPECT_EQ(Bytes(path), edited);
  EXPECT_EQ(JournalsLeft(), 0u);
}

// A whole copy's file gone since the stop: its original is saved beside
// where it was.
TEST_F(RewriteJournalTest, OriginalOfAFileGoneSinceIsSavedBeside) {
  const CrashCase c{"", Lines(40, "\n"), {{"tanuki", "kitsune"}}};  // not in text form: a whole copy
  const std::string path = Put("f.txt", c.original);
  files_.SetBlockSize(64);
  files_.StopAtCall(3);
  EXPECT_THROW(Run({path}, c, files_, JournalPath()), ProgramStopped);
  files_.StopAtCall(0);
  fs::remove(fs::u8path(path));
  const std::vector<RecoveryNote> notes = RecoverInterruptedRewrites(fileio::SystemFileSystem(), journals_.u8string());
  ASSERT_EQ(notes.size(), 1u);
  EXPECT_EQ(notes[0].kind, RecoveryNote::SavedBeside);
  EXPECT_EQ(Bytes(notes[0].savedPath), c.original);
  EXPECT_FALSE(fs::exists(fs::u8path(path)));
}

// A journal folder that refuses the journal: no file of the run is written,
// each is named as failed and keeps every byte.
TEST_F(RewriteJournalTest, JournalThatCannotBeWrittenLeavesEachFileAsItWas) {
  const CrashCase c{"", Lines(9), {{"tanuki", "kitsune"}}};
  const std::string first = Put("f.txt", c.original);
  const std::string second = Put("g.txt", Lines(9, "\n"));
  const RecordingSink sink = Run({first, second}, c, files_, (dir_ / "no such folder" / "x.journal").u8string());
  ASSERT_EQ(sink.failed.size(), 2u);
  for (const RunFailure& failure : sink.failed) {
    EXPECT_EQ(failure.kind, FailureKind::JournalFailed);
    EXPECT_TRUE(LeftFileUntouched(failure.kind));
  }
  EXPECT_EQ(Bytes(first), c.original);
  EXPECT_EQ(Bytes(second), Lines(9, "\n"));
}

// What recovery does not trust: a journal cut short (the stop came while
// it was written, before the file was touched), garbled bytes, a journal
// with nothing in hand. Each is removed; no file is touched.
TEST_F(RewriteJournalTest, JournalThatIsNoWholeEntryIsRemovedUnused) {
  const std::string path = Put("f.txt", "now\r\n");
  JournalEntry entry;
  entry.path = path;
  entry.oldSize = 3;
  entry.wholeCopy = true;
  entry.original = "old";
  const std::string whole = EncodeJournal(entry);
  JournalEntry decoded;
  ASSERT_TRUE(DecodeJournal(whole, &decoded)) << "the whole entry reads";
  EXPECT_EQ(decoded.original, "old");
  std::string garbled = whole;
  garbled[whole.size() - 2] ^= 1;
  std::string done = whole;
  done[8] = 0;
  for (const std::string& bytes : {whole.substr(0, whole.size() - 1), whole.substr(0, 20), garbled, done,
                                   std::string("not a journal at all")}) {
    std::ofstream((journals_ / NewJournalName()), std::ios::binary) << bytes;
    EXPECT_FALSE(DecodeJournal(bytes, &decoded));
    EXPECT_TRUE(RecoverInterruptedRewrites(fileio::SystemFileSystem(), journals_.u8string()).empty());
    EXPECT_EQ(JournalsLeft(), 0u);
    EXPECT_EQ(Bytes(path), "now\r\n");
  }
  // The whole one puts the original back.
  std::ofstream((journals_ / NewJournalName()), std::ios::binary) << whole;
  const std::vector<RecoveryNote> notes = RecoverInterruptedRewrites(fileio::SystemFileSystem(), journals_.u8string());
  ASSERT_EQ(notes.size(), 1u);
  EXPECT_EQ(notes[0].kind, RecoveryNote::PutBack);
  EXPECT_EQ(Bytes(path), "old");
}

// The journal of a program that still runs is its own: left alone.
TEST_F(RewriteJournalTest, JournalOfARunningProgramIsLeftAlone) {
  const std::string path = Put("f.txt", "now\r\n");
  JournalEntry entry;
  entry.path = path;
  entry.oldSize = 3;
  entry.wholeCopy = true;
  entry.original = "old";
  // Not this program's id (its own journals are from before it started):
  // its parent's, which runs while it does.
#ifdef _WIN32
  unsigned long running = 0;
  HANDLE snapshot = CreateToolhelp32Snapshot(TH32CS_SNAPPROCESS, 0);
  PROCESSENTRY32W process{};
  process.dwSize = sizeof process;
  for (BOOL more = Process32FirstW(snapshot, &process); more && running == 0; more = Process32NextW(snapshot, &process))
    if (process.th32ProcessID != 0 && process.th32ProcessID != GetCurrentProcessId()) running = process.th32ProcessID;
  CloseHandle(snapshot);
#else
  const unsigned long running = static_cast<unsigned long>(getppid());
#endif
  ASSERT_TRUE(ProcessIsRunning(running));
  const fs::path journal = journals_ / (std::to_string(running) + "-1.journal");
  std::ofstream(journal, std::ios::binary) << EncodeJournal(entry);
  EXPECT_TRUE(RecoverInterruptedRewrites(fileio::SystemFileSystem(), journals_.u8string()).empty());
  EXPECT_TRUE(fs::exists(journal));
  EXPECT_EQ(Bytes(path), "now\r\n");
}

}  // namespace

namespace {

// With durable, the journal is on the disk before the file's first byte is
// written, and the file before its journal is marked done.
TEST_F(RewriteJournalTest, DurableFlushesTheJournalBeforeTheFileAndTheFileBeforeDone) {
  class Calls : public FaultyFileSystem {
   public:
    std::string journal;
    std::string log;  // j: a journal write, J: its flush, f: a file write, F: its flush, s: a length
    std::vector<std::intptr_t> journals;
    fileio::File CreatePrivate(const char* path) override {
      fileio::File file = FaultyFileSystem::CreatePrivate(path);
      if (path == journal) journals.push_back(file.Handle());
      return file;
    }
    bool IsJournal(const fileio::File& file) const {
      return std::find(journals.begin(), journals.end(), file.Handle()) != journals.end();
    }
    bool WriteAll(const fileio::File& file, const void* data, std::size_t size) override {
      log += IsJournal(file) ? 'j' : 'f';
      return FaultyFileSystem::WriteAll(file, data, size);
    }
    bool WriteAt(const fileio::File& file, std::int64_t offset, const void* data, std::size_t size) override {
      log += IsJournal(file) ? 'j' : 'f';
      return FaultyFileSystem::WriteAt(file, offset, data, size);
    }
    bool SetLength(const fileio::File& file, std::int64_t length) override {
      log += 's';
      return FaultyFileSystem::SetLength(file, length);
    }
    bool Flush(const fileio::File& file) override {
      log += IsJournal(file) ? 'J' : 'F';
      return FaultyFileSystem::Flush(file);
    }
  };
  for (const bool durable : {false, true}) {
    SCOPED_TRACE(durable ? "durable" : "not durable");
    const std::string path = Put("f.txt", Lines(30));
    Calls files;
    files.SetBlockSize(64);
    files.journal = JournalPath();
    RecordingSink sink;
    RunOptions options(files);
    RunJournal journal(files, files.journal, durable);
    options.journal = &journal;
    RunReplace(VectorList({path}), PairSet::FromTyped("tanuki", "kitsune"), sink, options);
    ASSERT_EQ(sink.done.size(), 1u);
    EXPECT_EQ(Bytes(path), reference::FileAfterRun(Lines(30), "tanuki", "kitsune").text);
    // The entry (its head, then the copy of the original), the file's
    // writes, its length, then done.
    const std::string& log = files.log;
    if (durable) {
      EXPECT_EQ(log.substr(0, 3), "jjJ") << log;
      EXPECT_EQ(log.substr(log.size() - 3), "sFj") << log;
    } else {
      EXPECT_EQ(log.find_first_of("JF"), std::string::npos) << log;
      EXPECT_EQ(log.substr(log.size() - 2), "sj") << log;
    }
    EXPECT_EQ(log.find('f'), log.find_first_not_of("jJ")) << "no byte of the file before its entry: " << log;
  }
}

}  // namespace

namespace {

// A write that fails part way (a full disk) with a journal: the original
// goes back as without one, and nothing is left in hand.
TEST_F(RewriteJournalTest, WriteFailingAfterAnyByteLeavesTheOriginalAndNoJournal) {
  for (const CrashCase& c : {CrashCase{"grows", Lines(20), {{"tanuki", "kitsune"}}},
                             CrashCase{"through its text", Lines(20, "\n"), {{"tanuki", "kitsune"}}}}) {
    files_.SetAtomicWriteSize(16);
    files_.SetBlockSize(64);
    int failedWrites = 0;
    // The journal takes the first bytes, then the file.
    for (std::int64_t k = 0; k < 3 * static_cast<std::int64_t>(c.original.size()) + 1000; k += 37) {
      SCOPED_TRACE(std::string(c.name) + ", writes fail after " + std::to_string(k) + " bytes");
      const std::string path = Put("f.txt", c.original);
      files_.FailWritesAfter(k, 1);  // the rewrite fails, putting it back works
      const RecordingSink sink = Run({path}, c, files_, JournalPath());
      files_.StopFailingWrites();
      if (sink.failed.empty()) continue;  // the budget outlasted the run
      failedWrites += sink.failed[0].kind == FailureKind::WriteFailed;
      EXPECT_TRUE(sink.failed[0].kind == FailureKind::WriteFailed || sink.failed[0].kind == FailureKind::JournalFailed)
          << static_cast<int>(sink.failed[0].kind);
      EXPECT_EQ(Bytes(path), c.original);
      EXPECT_TRUE(RecoverInterruptedRewrites(fileio::SystemFileSystem(), journals_.u8string()).empty());
      EXPECT_EQ(JournalsLeft(), 0u);
    }
    EXPECT_GT(failedWrites, 3) << c.name << ": writes of the file itself failed";
  }
}

}  // namespace
