// Text files on real files: the reading and writing rules byte for byte,
// with block boundaries put everywhere, the opens that must fail, and write
// failures reported instead of lost.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <random>
#include <string>

#include "textfile/FileSystem.h"
#include "tests/common/ScratchFolderTest.h"
#include "textfile/TextFile.h"
#include "textfile/TextRules.h"

#ifndef _WIN32
#include <sys/wait.h>
#include <unistd.h>
#endif

namespace fs = std::filesystem;

namespace {

// Both helpers go through files_, the file system of the fixture, so a block size or a failure set
// on it before the call acts on them. Tests that pass SystemFileSystem() instead are not touched
// by those settings.
class TextFileTest : public ScratchFolderTest {
 protected:
  // A failed read is recorded as a failure but does not stop the test, and comes back as
  // "<unreadable>", which no case expects.
  std::string TextOf(const std::string& path) {
    TextFileContents read = ReadTextFile(path.c_str(), false, files_);
    EXPECT_EQ(read.status, TextReadStatus::Ok) << path;
    if (!read) return "<unreadable>";
    EXPECT_EQ(read.text[read.length], '\0') << "the text ends with a NUL";
    // Built from the length, not up to the NUL, so a NUL inside the text is kept and compared.
    return std::string(read.text.get(), static_cast<std::size_t>(read.length));
  }

  // Writes the strings through one writer and returns the file's bytes.
  std::string Written(const std::vector<std::string>& pieces) {
    // The same name serves each call, so a shorter text lands on the longer file of the call
    // before: "x" after "x\r\n" is right only if the close ends the file.
    const std::string path = PathOf("out.txt");
    TextWriterPtr writer = CreateTextFile(path.c_str(), files_);
    EXPECT_NE(writer, nullptr);
    if (!writer) return "<not created>";
    for (const std::string& piece : pieces)
      EXPECT_TRUE(WriteText(*writer, piece.data(), piece.size()));
    // The close comes before the bytes are read, since the file has its final length only then.
    EXPECT_TRUE(CloseTextFile(std::move(writer)));
    return Bytes(path);
  }
};

// Strings rather than char pointers, so that a case can hold a NUL; such a case needs its length
// given, as with the 5 file bytes that read as 4.
struct RuleCase {
  std::string file;
  std::string text;
};

// File bytes and the text they read as.
const RuleCase kReadingRules[] = {
    {"a\r\nb", "a\nb"},
    {"a\nb", "a\nb"},
    {"a\rb", "ab"},
    {"a\r\r\n", "a\n"},
    {"a\r", "a"},
    {"ab\x1A" "cd", "ab"},
    {"a\r\n\x1A", "a\n"},
    {"a\r\x1A" "b", "a"},
    {"\x1A" "abc", ""},
    {"", ""},
    {"\x82\xA0\xFF", "\x82\xA0\xFF"},
    {std::string("a\0b\r\n", 5), std::string("a\0b\n", 4)},  // NUL is data, counted
    {"\r\r\r", ""},
};

}  // namespace

TEST_F(TextFileTest, ReadingRulesAtEveryBlockSize) {
  for (const RuleCase& c : kReadingRules) {
    const std::string path = Put("in.txt", c.file);
    // Size 1 parts each CR from its LF, and the last size is one more than the file: for the 4
    // bytes of "a\r\nb" the sizes run from 1 to 5. The empty file still gets size 1.
    for (std::size_t block = 1; block <= c.file.size() + 1; ++block) {
      files_.SetBlockSize(block);
      EXPECT_EQ(TextOf(path), c.text) << "block size " << block;
    }
    files_.SetBlockSize(0);
    EXPECT_EQ(TextOf(path), c.text);
    // The length counted from the bytes alone must agree with the text that a read gives.
    EXPECT_EQ(TextLengthOfFileBytes(c.file.data(), c.file.size()), c.text.size());
  }
}

TEST_F(TextFileTest, ThousandLinesReadAsElevenThousandBytes) {
  std::string file;
  for (int i = 0; i < 1000; ++i) file += "0123456789\r\n";
  const std::string path = Put("digits.txt", file);
  // The original is asked for, so that the null pointer below means it was not needed rather than
  // not wanted.
  TextFileContents read = ReadTextFile(path.c_str(), /*keepOriginal=*/true, fileio::SystemFileSystem());
  ASSERT_TRUE(read);
  // Each line is 12 bytes in the file and loses its CR: 1000 times 11.
  EXPECT_EQ(read.length, 11000);
  EXPECT_EQ(read.text[11000], '\0');
  EXPECT_TRUE(read.inTextForm);
  EXPECT_EQ(read.original, nullptr) << "a file in text form needs no copy of its bytes";
  EXPECT_EQ(OriginalBytes(read), file);
}

TEST_F(TextFileTest, WritingRules) {
  struct Case {
    std::vector<std::string> pieces;
    std::string file;
  } cases[] = {
      {{"x\n"}, "x\r\n"},
      {{"x"}, "x"},
      {{""}, ""},
      {{}, ""},
      {{"a\r\n"}, "a\r\r\n"},  // a CR in the text is written as it is
      {{"a\x1A"}, "a\x1A"},
      {{"a\n", "b", "\n"}, "a\r\nb\r\n"},
      {{std::string(2000, 'z')}, std::string(2000, 'z')},
  };
  // Only an LF changes, gaining a CR before it. No line end is added to a last line without one,
  // and a writer closed with no write at all leaves an empty file, as one empty write does.
  for (const Case& c : cases) EXPECT_EQ(Written(c.pieces), c.file);
}

TEST_F(TextFileTest, WrittenBytesDoNotDependOnBlocksOrPieces) {
  std::mt19937 rng(7);
  const char pool[] = {'a', '\n', '\r', '\x82', '\x1A'};
  for (int round = 0; round < 200; ++round) {
    std::string text(rng() % 40, 'a');
    for (char& c : text) c = pool[rng() % sizeof pool];
    std::string expected;
    // The expected bytes are made from the whole text in one call, so neither the pieces nor the
    // block size can have a part in them.
    AppendFileBytesOfText(text.data(), text.size(), expected);
    // Cut the text into random pieces and write with a random block size.
    std::vector<std::string> pieces;
    for (std::size_t at = 0; at < text.size();) {
      // At least 1, so the loop moves on; substr shortens the last piece when n runs past the end.
      const std::size_t n = 1 + rng() % 7;
      pieces.push_back(text.substr(at, n));
      at += n;
    }
    // The size stays set for the read further down, so reading is tried at it too.
    files_.SetBlockSize(1 + rng() % 9);
    ASSERT_EQ(Written(pieces), expected) << "round " << round;
    // And read back: the text comes out without the CRs it held.
    std::string withoutCr;
    for (char c : text)
      if (c != '\r') withoutCr += c;
    // Without a marker, find gives npos and substr keeps the whole string. The text "a\r\n\x1A"
    // "b" is written as "a\r\r\n\x1A" "b" and reads back as "a\n".
    const std::size_t marker = withoutCr.find('\x1A');
    ASSERT_EQ(TextOf(PathOf("out.txt")), withoutCr.substr(0, marker)) << "round " << round;
  }
}

TEST_F(TextFileTest, NullTerminatedWriteStopsAtTheNul) {
  const std::string path = PathOf("terminated.txt");
  TextWriterPtr writer = CreateTextFile(path.c_str(), fileio::SystemFileSystem());
  ASSERT_NE(writer, nullptr);
  // No length is passed here: the NUL ends the text and is not written, and the LF still gains its
  // CR.
  EXPECT_TRUE(WriteText(*writer, "ab\nc"));
  EXPECT_TRUE(CloseTextFile(std::move(writer)));
  EXPECT_EQ(Bytes(path), "ab\r\nc");
}

// The file is written over, not cut at the open: it ends where the text
// ends only at the close.
TEST_F(TextFileTest, CreateWritesOverAnExistingFileAndEndsItAtTheClose) {
  // The old file has 10 bytes. "nine\r\nten" has 9, so a missing cut at the close would show as
  // one trailing 'q'; the last case grows the file to 20.
  const struct {
    const char* text;
    const char* bytes;
  } cases[] = {{"", ""}, {"ab\n", "ab\r\n"}, {"nine\nten", "nine\r\nten"},
               {"longer than it was\n", "longer than it was\r\n"}};
  for (const auto& c : cases) {
    const std::string path = Put("full.txt", std::string(10, 'q'));
    TextWriterPtr writer = CreateTextFile(path.c_str(), fileio::SystemFileSystem());
    ASSERT_NE(writer, nullptr);
    EXPECT_EQ(fs::file_size(path), 10u) << "not cut to length 0 at the open";
    EXPECT_TRUE(WriteText(*writer, c.text));
    EXPECT_TRUE(CloseTextFile(std::move(writer)));
    EXPECT_EQ(Bytes(path), c.bytes);
  }
}

TEST_F(TextFileTest, OpensThatFail) {
  const std::string missing = PathOf("missing.txt");
  EXPECT_EQ(ReadTextFile(missing.c_str(), false, fileio::SystemFileSystem()).status, TextReadStatus::CannotOpen);
  EXPECT_EQ(ReadTextFile(dir_.string().c_str(), false, fileio::SystemFileSystem()).status, TextReadStatus::CannotOpen)
      << "a directory is not a text file";
  EXPECT_EQ(CreateTextFile(dir_.string().c_str(), fileio::SystemFileSystem()), nullptr);
  EXPECT_EQ(CreateTextFile(PathOf("no-such-folder/x.txt").c_str(), fileio::SystemFileSystem()), nullptr);
#ifdef _WIN32
  const char* device = "NUL";
#else
  const char* device = "/dev/null";
#endif
  // The system itself would open this name, so the refusal has to come from a look at what kind of
  // file it is.
  EXPECT_EQ(ReadTextFile(device, false, fileio::SystemFileSystem()).status, TextReadStatus::CannotOpen) << "a device is not a text file";
}

TEST_F(TextFileTest, FileOverTwoGigabytesIsRefusedNotCut) {
  const std::string path = PathOf("huge.txt");
  {
    std::ofstream(path, std::ios::binary) << "x";
  }
  std::error_code error;
  // 2147483658 bytes, just past the 2147483647 that a signed 32-bit length can hold.
  fs::resize_file(path, (std::uintmax_t{1} << 31) + 10, error);  // sparse: no real disk use
  if (error) GTEST_SKIP() << "cannot make a sparse file here: " << error.message();
  EXPECT_EQ(ReadTextFile(path.c_str(), false, fileio::SystemFileSystem()).status, TextReadStatus::TooLong);
  fs::remove(path);
}

TEST_F(TextFileTest, WriteAndCloseFailuresAreReported) {
  const std::string text = "line one\nline two\n";
  files_.SetBlockSize(4);
  // The text is 18 characters with two LFs, so 20 bytes in the file. Each k from 0 to 19 therefore
  // loses at least one byte; at 20 nothing would fail.
  for (std::int64_t k = 0; k < 20; ++k) {
    const std::string path = PathOf("fail.txt");
    TextWriterPtr writer = CreateTextFile(path.c_str(), files_);
    ASSERT_NE(writer, nullptr);
    files_.FailWritesAfter(k);
    bool writesOk = true;
    // The write stands before the &&, so it is still made after an earlier one has failed.
    for (char c : text) writesOk = WriteText(*writer, &c, 1) && writesOk;
    // Closed while writes still fail, because bytes held back by the writer may go out only now;
    // the error may show in either result.
    const bool closed = CloseTextFile(std::move(writer));
    files_.StopFailingWrites();
    EXPECT_FALSE(writesOk && closed) << "a write cut after " << k << " bytes is reported";
    EXPECT_LE(fs::file_size(path), static_cast<std::uintmax_t>(k));
  }
  const std::string path = PathOf("close.txt");
  TextWriterPtr writer = CreateTextFile(path.c_str(), files_);
  ASSERT_NE(writer, nullptr);
  EXPECT_TRUE(WriteText(*writer, "abc"));
  // Set after a write that succeeded, so that the close alone is left to fail.
  files_.FailCloseAfter(0);
  EXPECT_FALSE(CloseTextFile(std::move(writer))) << "a failed close is reported";
}

#ifndef _WIN32
// Read-only for the user who runs the tool. Root may write anything, so the
// open runs in a child that has dropped to an ordinary user.
TEST_F(TextFileTest, ReadOnlyFileIsRefusedForWritingAndKept) {
  const std::string path = Put("readonly.txt", "keep me\r\n");
  // The folder is opened to all, so that the child is refused because of the file and not because
  // of its folder.
  fs::permissions(dir_, fs::perms::all);
  fs::permissions(path, fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
  const pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    // The group goes first, since a process that has given up root can no longer change it. Exit
    // code 3 tells a failed drop from 1, where the file was opened for writing.
    if (getuid() == 0 && (setgid(65534) != 0 || setuid(65534) != 0)) _exit(3);
    // _exit ends the child at once, without running the exit handlers it shares with the test
    // program.
    _exit(CreateTextFile(path.c_str(), fileio::SystemFileSystem()) == nullptr ? 0 : 1);
  }
  int status = 0;
  waitpid(child, &status, 0);
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 0) << "the open for writing must fail";
  EXPECT_EQ(Bytes(path), "keep me\r\n");
}
#endif

#ifdef _WIN32
#include <windows.h>

// Wine as root writes read-only files anyway; tests/suites/wine-ordinary-user.sh
// runs this as an ordinary user, where it refuses them as Windows does.
TEST_F(TextFileTest, ReadOnlyFileIsRefusedForWritingAsOrdinaryUser) {
  // Only the presence of the variable counts, not its value.
  if (!std::getenv("SOLMINA_AS_ORDINARY_USER"))
    GTEST_SKIP() << "needs an ordinary user: run by tests/suites/wine-ordinary-user.sh";
  const std::string path = Put("readonly.txt", "keep me\r\n");
  ASSERT_TRUE(SetFileAttributesA(path.c_str(), FILE_ATTRIBUTE_READONLY));
  EXPECT_EQ(CreateTextFile(path.c_str(), fileio::SystemFileSystem()), nullptr);
  EXPECT_EQ(Bytes(path), "keep me\r\n");
  // Windows does not delete a file marked read-only, so the mark is taken off before the test
  // ends.
  SetFileAttributesA(path.c_str(), FILE_ATTRIBUTE_NORMAL);
}
#endif
