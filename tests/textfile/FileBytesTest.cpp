// The layers under a rewrite over a file's own bytes: telling a file in text
// form from one almost in it (which must go the way of its text), fed whole
// or a stretch at a time; reading a file whole into a kept buffer, in slices
// larger files included; and the writer that copies small pieces and writes
// large ones from where they lie, at every block size.
#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "textfile/FileBuffer.h"
#include "textfile/FileRead.h"
#include "textfile/FileWriter.h"
#include "textfile/ForwardingFileSystem.h"
#include "tests/common/ScratchFolderTest.h"
#include "textfile/TextRules.h"

namespace {

namespace fs = std::filesystem;

// By the rules themselves: the bytes are in text form when reading them as
// text and writing that text back gives them again (CR dropped, the first
// 0x1A ends the text, LF written as CR LF; NUL is data).
bool NaiveInTextForm(const std::string& bytes) {
  std::string text;
  for (char c : bytes) {
    if (c == '\x1A') break;
    if (c != '\r') text += c;
  }
  std::string written;
  for (char c : text) {
    if (c == '\n') written += '\r';
    written += c;
  }
  return written == bytes;
}

// A NUL makes them not text.
FileForm NaiveForm(const std::string& bytes) {
  if (bytes.find('\0') != std::string::npos) return FileForm::NotText;
  return NaiveInTextForm(bytes) ? FileForm::TextForm : FileForm::OtherText;
}

const char* Name(FileForm form) {
  switch (form) {
    case FileForm::TextForm: return "text form";
    case FileForm::OtherText: return "other text";
    case FileForm::NotText: return "not text";
  }
  return "?";
}

std::string Lines(std::size_t bytes) {
  std::string s;
  while (s.size() < bytes) s += "ab\x82\xA0 line\r\n";
  return s.substr(0, bytes);
}

struct FormCase {
  const char* why;
  std::string middle;  // put between clean lines
  bool atEnd;          // the case is about the last bytes: nothing after it
  FileForm form;
};

TEST(ClassifyFileBytes, AlmostTextFormIsOtherText) {
  using std::string_literals::operator""s;
  const FormCase cases[] = {
      {"CR LF line ends", "x\r\ny\r\n", false, FileForm::TextForm},
      {"lead byte before CR LF", "\x82\r\n", false, FileForm::TextForm},
      {"one lone CR", "a\rb", false, FileForm::OtherText},
      {"a CR at the very end", "a\r", true, FileForm::OtherText},
      {"CR CR LF", "a\r\r\n", false, FileForm::OtherText},
      {"a 0x1A at the end", "a\r\n\x1A", true, FileForm::OtherText},
      {"a 0x1A inside", "a\x1A" "b", false, FileForm::OtherText},
      {"an LF alone", "a\nb", false, FileForm::OtherText},
      {"LF CR", "a\n\rb", false, FileForm::OtherText},
      {"a NUL", "a\0b"s, false, FileForm::NotText},
      {"a NUL after a break", "\r\ra\0"s, false, FileForm::NotText},
      {"a NUL after a 0x1A", "\x1A\0"s, true, FileForm::NotText},
  };
  // Clean lines before the case, so that it falls at every place of the
  // 64-byte chunks and in the byte loop after them.
  for (const FormCase& c : cases) {
    for (std::size_t before : {0, 1, 2, 62, 63, 64, 65, 127, 128, 200}) {
      const std::string bytes = Lines(before) + c.middle + (c.atEnd ? "" : Lines(150));
      if (NaiveForm(Lines(before)) != FileForm::TextForm) continue;  // cut in a CR LF
      EXPECT_EQ(Name(ClassifyFileBytes(bytes.data(), bytes.size())), Name(c.form))
          << c.why << " after " << before << " bytes";
      EXPECT_EQ(Name(NaiveForm(bytes)), Name(c.form)) << "the table itself: " << c.why;
    }
  }
  EXPECT_EQ(ClassifyFileBytes("", 0), FileForm::TextForm) << "the empty file";
  EXPECT_EQ(ClassifyFileBytes("\n", 1), FileForm::OtherText) << "an LF as the first byte";
}

TEST(FormScanner, StretchByStretchAsWhole) {
  std::mt19937 random(4);
  const char pool[] = {'a', '\r', '\n', '\x82', '\x1A', '\0'};
  for (int i = 0; i < 4000; ++i) {
    // Mostly CR LF pairs and letters, now and then an odd byte.
    std::string bytes;
    const std::size_t length = random() % 400;
    while (bytes.size() < length) {
      const unsigned pick = random() % 40;
      bytes += pick < 8 ? std::string("\r\n") : pick < 39 ? std::string(1, 'a' + pick % 3)
                                                          : std::string(1, pool[random() % 6]);
    }
    const FileForm want = NaiveForm(bytes);
    ASSERT_EQ(Name(ClassifyFileBytes(bytes.data(), bytes.size())), Name(want)) << "case " << i;
    FormScanner scanner;
    for (std::size_t at = 0; at < bytes.size();) {
      const std::size_t n = std::min<std::size_t>(bytes.size() - at, random() % 100);
      scanner.Feed(bytes.data() + at, n);
      at += n;
    }
    ASSERT_EQ(Name(scanner.Form()), Name(want)) << "case " << i;
    ASSERT_EQ(IsInTextForm(bytes.data(), bytes.size()), NaiveInTextForm(bytes)) << "case " << i;
  }
}

class FileBytes : public ScratchFolderTest {};

TEST_F(FileBytes, ReadWholeIntoAKeptBuffer) {
  FileBuffer buffer;
  std::size_t size = 99;
  // A file larger than the reader's slices, with a CR LF across every
  // boundary a slice of a power of two could have.
  std::string large;
  while (large.size() < 700000) large += std::string(1021, 'x') + "\r\n";
  const std::string lone = large.substr(0, 262143) + "\r" + large.substr(262144);
  const struct {
    std::string bytes;
    FileForm form;
  } files[] = {{"", FileForm::TextForm},     {"a\r\n", FileForm::TextForm},
               {"a\r", FileForm::OtherText}, {large, FileForm::TextForm},
               {lone, FileForm::OtherText},  {"short\r\n", FileForm::TextForm}};
  for (std::size_t block : {std::size_t{0}, std::size_t{7}}) {
    files_.SetBlockSize(block);
    for (const auto& f : files) {
      const std::string path = Put("f.txt", f.bytes);
      FormScanner scanner;
      ASSERT_EQ(ReadWholeFile(files_, path.c_str(), buffer, &size, &scanner), TextReadStatus::Ok);
      ASSERT_EQ(std::string(buffer.Data(), size), f.bytes) << "block " << block;
      EXPECT_GT(buffer.Capacity(), size) << "room for a NUL after the bytes";
      EXPECT_EQ(Name(scanner.Form()), Name(f.form)) << f.bytes.size() << " bytes, block " << block;
      ASSERT_EQ(ReadWholeFile(files_, path.c_str(), buffer, &size), TextReadStatus::Ok);
      ASSERT_EQ(std::string(buffer.Data(), size), f.bytes);
    }
  }
  const char* kept = buffer.Data();
  ASSERT_EQ(ReadWholeFile(files_, Put("small.txt", "abc").c_str(), buffer, &size), TextReadStatus::Ok);
  EXPECT_EQ(buffer.Data(), kept) << "a smaller file reuses the buffer";
  EXPECT_EQ(ReadWholeFile(files_, PathOf("missing").c_str(), buffer, &size), TextReadStatus::CannotOpen);
  EXPECT_EQ(size, 0u);
  EXPECT_EQ(ReadWholeFile(files_, dir_.string().c_str(), buffer, &size), TextReadStatus::CannotOpen);
}

// What an observer of a read is told: the bytes in so far, growing to the
// whole file, where they all go and the size measured at the open. A file
// measured smaller than it is (it grew in between) fills the room made for
// it: the observer hears that the bytes move before they do, and then of
// the bytes in their new place.
TEST_F(FileBytes, ReadWholeTellsAnObserverOfEachSlice) {
  struct Told {
    const char* data;
    std::size_t got, expected;
    int movesBefore;
    bool bytesRight;  // data[0, got) were the file's first bytes when told
  };
  class Recorder final : public ReadObserver {
   public:
    explicit Recorder(const std::string& file) : file_(file) {}
    std::vector<Told> told;
    int moves = 0;
    void Arrived(const char* data, std::size_t got, std::size_t expected) override {
      told.push_back({data, got, expected, moves, std::string(data, got) == file_.substr(0, got)});
    }
    void Moving() override { ++moves; }

   private:
    const std::string& file_;
  };
  // Measures every file at half its size.
  class HalfMeasure final : public fileio::ForwardingFileSystem {
   public:
    explicit HalfMeasure(fileio::FileSystem& target) : ForwardingFileSystem(target) {}
    fileio::File OpenForReading(const char* path, std::int64_t* size) override {
      fileio::File file = ForwardingFileSystem::OpenForReading(path, size);
      if (size && *size > 0) *size /= 2;
      return file;
    }
  };
  const std::string large = Lines(700000);
  const std::string path = Put("f.txt", large);
  for (const bool half : {false, true}) {
    SCOPED_TRACE(half ? "measured at half its size" : "measured right");
    HalfMeasure halfMeasure(files_);
    fileio::FileSystem& files = half ? static_cast<fileio::FileSystem&>(halfMeasure) : files_;
    FileBuffer buffer;
    std::size_t size = 0;
    Recorder recorder(large);
    ASSERT_EQ(ReadWholeFile(files, path.c_str(), buffer, &size, nullptr, &recorder), TextReadStatus::Ok);
    ASSERT_EQ(std::string(buffer.Data(), size), large);
    ASSERT_GE(recorder.told.size(), 2u) << "in slices";
    for (std::size_t i = 0; i < recorder.told.size(); ++i) {
      const Told& t = recorder.told[i];
      EXPECT_EQ(t.expected, half ? large.size() / 2 : large.size());
      EXPECT_TRUE(t.bytesRight) << t.got;
      if (i > 0) {
        EXPECT_GT(t.got, recorder.told[i - 1].got);
        // Only a move, told of first, takes the bytes elsewhere.
        if (t.data != recorder.told[i - 1].data) {
          EXPECT_GT(t.movesBefore, recorder.told[i - 1].movesBefore) << t.got;
        }
      }
    }
    EXPECT_EQ(recorder.told.back().got, large.size());
    EXPECT_EQ(recorder.told.back().data, buffer.Data());
    EXPECT_EQ(recorder.moves > 0, half);
    EXPECT_EQ(recorder.told.front().movesBefore, 0);
  }
}

// Pieces of every size, through one writer over several files, at several
// block sizes: short ones gathered, long ones written partly straight from
// where they lie. A piece is taken at once: its bytes may change after Put.
TEST_F(FileBytes, WriterWritesThePiecesInOrder) {
  std::mt19937 random(11);
  const std::string source = [] {
    std::string s;
    for (int i = 0; i < 200000; ++i) s += static_cast<char>('a' + i % 26);
    return s;
  }();
  for (std::size_t block : {std::size_t{0}, std::size_t{1}, std::size_t{5}, std::size_t{64}}) {
    files_.SetBlockSize(block);
    FileWriter writer(files_);
    for (int file = 0; file < 30; ++file) {
      const std::string path = Put("w" + std::to_string(file % 3), "old bytes to be cut away");
      ASSERT_TRUE(writer.Open(path.c_str()));
      std::string want;
      std::string piece;
      const int pieces = static_cast<int>(random() % 40);
      for (int i = 0; i < pieces; ++i) {
        const std::size_t at = random() % source.size();
        // Now and then a piece over a few blocks.
        const std::size_t most = random() % 4 == 0 ? 3 * files_.WriteBlockSize() + 10 : 40;
        piece.assign(source, at, random() % most);
        want += piece;
        writer.Put(piece.data(), piece.size());
        piece.assign(piece.size(), '#');
      }
      ASSERT_TRUE(writer.Close());
      ASSERT_EQ(Bytes(path), want) << "block " << block << ", file " << file;
    }
  }
}

TEST_F(FileBytes, WriterReportsAFailedWriteAndDropsTheRest) {
  const std::string piece(300, 'p');
  for (std::int64_t k : {0, 1, 299, 300, 65535, 65536, 70000}) {
    const std::string path = PathOf("fail.txt");
    FileWriter writer(files_);
    ASSERT_TRUE(writer.Open(path.c_str()));
    files_.FailWritesAfter(k);
    for (int i = 0; i < 500; ++i) writer.Put(piece.data(), i % 2 ? piece.size() : 7);  // 76750 bytes
    EXPECT_FALSE(writer.Close()) << "cut after " << k;
    files_.StopFailingWrites();
    EXPECT_LE(fs::file_size(path), static_cast<std::uintmax_t>(k));
  }
  EXPECT_FALSE(FileWriter(files_).Open(dir_.string().c_str())) << "a directory cannot be written";
}

}  // namespace
