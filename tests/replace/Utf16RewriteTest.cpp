// UTF-16 files not in text form (LF, lone CR, mixed line ends, a 0x1A, CR
// bytes inside other units), little- and big-endian, whose text is made in
// the file's own buffer: the rewrite gives the reference's bytes, and
// everything that needs the original gets it to the byte afterwards (a
// dry run, the backup, the undo's copy, the notes, a failed write put back
// or saved beside the file).
#include <gtest/gtest.h>

#include <string>

#include "replace/FileNotes.h"
#include "replace/UndoStore.h"
#include "tests/common/RunTestSupport.h"

namespace {

struct Utf16Case {
  const char* name;
  std::u16string units;                    // the file after its mark
  std::string typedSearch, typedReplacement;  // UTF-8, as typed
  std::u16string search, replacement;     // the same as units, for the reference
  unsigned formChanges;
};

void PrintTo(const Utf16Case& c, std::ostream* os) { *os << c.name; }

const Utf16Case kCases[] = {
    {"Lf", u"\u3042a\nb a\n", "a", "x", u"a", u"x", kLineEndsMadeCrLf},
    {"LoneCr", u"a\rb\ra", "a", "\xE3\x81\x84", u"a", u"\u3044", kLoneCrDropped},
    {"Mixed", u"a\r\nb\nc\ra\r\r\n", "a", "xy", u"a", u"xy", kLineEndsMadeCrLf | kLoneCrDropped},
    {"EndMarker", u"a\n\x1A" u"a\r\n", "a", "", u"a", u"", kLineEndsMadeCrLf | kEndMarkerCut},
    {"LfInReplacement", u"a\nb\ra", "a", "1\\n2", u"a", u"1\n2", kLineEndsMadeCrLf | kLoneCrDropped},
    {"LfInSearch", u"xa\nbx\ra\r\nb", "a\\nb", "-", u"a\nb", u"-", kLineEndsMadeCrLf | kLoneCrDropped},
    // U+0D0A and 」 (U+300D) hold CR and LF bytes; U+1A00 a 0x1A byte.
    {"CrBytesInOtherUnits", u"\u0D0Aa\u300D\n\u1A00a\r", "a", "b", u"a", u"b",
     kLineEndsMadeCrLf | kLoneCrDropped},
    {"OnlyLineEnds", u"a\nb\n", "q", "z", u"q", u"z", kLineEndsMadeCrLf},
};

// The file's bytes in one byte order, its mark first.
std::string FileBytes(const Utf16Case& c, bool bigEndian) {
  return (bigEndian ? "\xFE\xFF" : "\xFF\xFE") + reference::BytesOfUtf16Units(c.units, bigEndian);
}

class Utf16Rewrite : public ScratchFolderTest,
                     public ::testing::WithParamInterface<std::tuple<Utf16Case, bool>> {
 protected:
  void SetUp() override {
    ScratchFolderTest::SetUp();
    bigEndian_ = std::get<1>(GetParam());
    original_ = FileBytes(Case(), bigEndian_);
    want_ = reference::Utf16FileAfterRun(original_, Case().search, Case().replacement);
    path_ = Put("f.txt", original_);
  }
  const Utf16Case& Case() const { return std::get<0>(GetParam()); }

  // The run with the encoding told by the file's mark.
  RecordingSink Run(RunOptions& options) {
    options.encoding = EncodingChoice::Auto;
    RecordingSink sink;
    RunReplace(VectorList({path_}),
               PairSet::FromTypedUnicode(Case().typedSearch, Case().typedReplacement), sink, options);
    files_.StopFailingWrites();
    return sink;
  }

  bool bigEndian_ = false;
  std::string original_, path_;
  reference::Rewritten want_;
};

TEST_P(Utf16Rewrite, GivesTheReferencesBytesAndNotes) {
  ASSERT_NE(want_.text, original_) << "a file not in text form always changes";
  for (const bool dryRun : {true, false}) {
    SCOPED_TRACE(dryRun ? "dry run" : "run");
    Put("f.txt", original_);
    RunOptions options(files_);
    options.dryRun = dryRun;
    const RecordingSink sink = Run(options);
    ASSERT_EQ(sink.order, "D");
    const FileReport& r = sink.done[0];
    EXPECT_EQ(r.encoding, bigEndian_ ? FileEncoding::Utf16Be : FileEncoding::Utf16Le);
    EXPECT_EQ(r.replacements, want_.replacements);
    EXPECT_TRUE(r.changed);
    EXPECT_EQ(r.notes.formChanges, Case().formChanges);
    EXPECT_EQ(r.notes.textChanged, want_.replacements > 0 && Case().search != Case().replacement);
    EXPECT_EQ(Bytes(path_), dryRun ? original_ : want_.text);
  }
}

TEST_P(Utf16Rewrite, BacksUpAndUndoesToTheOriginal) {
  UndoStore store(1 << 20);
  RunOptions options(files_);
  options.backupSuffix = ".orig";
  options.observer = &store;
  ASSERT_EQ(Run(options).order, "D");
  EXPECT_EQ(Bytes(path_), want_.text);
  EXPECT_EQ(Bytes(path_ + ".orig"), original_);
  const UndoReport report = store.Undo(files_);
  EXPECT_EQ(report.restored, 1);
  EXPECT_EQ(Bytes(path_), original_);
}

// A write failing after any number of bytes: the original goes back; when
// putting it back fails too, it is saved beside the file.
TEST_P(Utf16Rewrite, AFailedWriteLosesNothing) {
  for (std::size_t k = 0; k < want_.text.size(); ++k) {
    for (const int failures : {1, 2}) {
      SCOPED_TRACE("write fails after " + std::to_string(k) + ", " + std::to_string(failures) + " times");
      Put("f.txt", original_);
      files_.FailWritesAfter(static_cast<std::int64_t>(k), failures);
      RunOptions options(files_);
      const RecordingSink sink = Run(options);
      ASSERT_EQ(sink.order, "F");
      if (failures == 1) {
        EXPECT_EQ(sink.failed[0].kind, FailureKind::WriteFailed);
        EXPECT_EQ(Bytes(path_), original_);
      } else {
        ASSERT_EQ(sink.failed[0].kind, FailureKind::WriteFailedSaved);
        EXPECT_EQ(Bytes(sink.failed[0].recoveryPath), original_);
        std::filesystem::remove(std::filesystem::u8path(sink.failed[0].recoveryPath));
      }
    }
  }
}

INSTANTIATE_TEST_SUITE_P(Files, Utf16Rewrite, ::testing::Combine(::testing::ValuesIn(kCases), ::testing::Bool()),
                         [](const ::testing::TestParamInfo<std::tuple<Utf16Case, bool>>& info) {
                           return std::string(std::get<0>(info.param).name) +
                                  (std::get<1>(info.param) ? "Be" : "Le");
                         });

}  // namespace
