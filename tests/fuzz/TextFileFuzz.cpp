// Fuzz target: the text form of files, file bytes -> text -> bytes, against
// the literal rules of Reference.h: first the pure byte rules of TextRules.h,
// then the real ReadTextFile / CreateTextFile / WriteText / CloseTextFile on
// files in a private temporary folder, with small block sizes so block
// boundaries fall everywhere, and the text written in pieces of random size.
//
// Input: a read block byte, a write block byte, a piece seed byte, then the
// file's bytes (which are also written as a text, CRs, NULs and 0x1A
// included: the writing rules apply to any bytes).
#include <algorithm>
#include <cstdint>
#include <cstring>
#include <memory>
#include <random>
#include <string>
#include <utility>

#include "tests/common/FaultyFileSystem.h"
#include "tests/fuzz/FuzzSupport.h"
#include "tests/common/Reference.h"
#include "tests/fuzz/ScratchFiles.h"
#include "textfile/TextFile.h"
#include "textfile/TextRules.h"

namespace {

void CheckPureRules(const std::string& bytes, const std::string& text) {
  fuzz::Expect(TextLengthOfFileBytes(bytes.data(), bytes.size()) == text.size(),
               "TextLengthOfFileBytes differs from the reference");
  std::unique_ptr<char[]> out(new char[bytes.size() + 1]);
  const std::size_t n = TextFromFileBytes(bytes.data(), bytes.size(), out.get());
  fuzz::ExpectSame(std::string(out.get(), n), text, "TextFromFileBytes differs from the reference");
  std::string inPlace = bytes;
  const std::size_t m = TextFromFileBytes(inPlace.data(), inPlace.size(), inPlace.data());
  fuzz::ExpectSame(inPlace.substr(0, m), text, "TextFromFileBytes in place differs");

  std::string appended = "kept";  // appending keeps what was there
  AppendFileBytesOfText(bytes.data(), bytes.size(), appended);
  fuzz::ExpectSame(appended, "kept" + reference::FileBytesOfText(bytes),
                   "AppendFileBytesOfText differs from the reference");
}

void CheckRead(FaultyFileSystem& files, const std::string& path, const std::string& bytes,
               const std::string& text) {
  for (bool keepOriginal : {false, true}) {
    TextFileContents read = ReadTextFile(path.c_str(), keepOriginal, files);
    fuzz::Expect(read.status == TextReadStatus::Ok && read.text, "ReadTextFile failed");
    fuzz::Expect(read.length >= 0 && read.text[read.length] == '\0',
                 "ReadTextFile: no NUL after the text");
    fuzz::ExpectSame(std::string(read.text.get(), static_cast<std::size_t>(read.length)), text,
                     "ReadTextFile differs from the reference");
    std::string writtenBack;
    AppendFileBytesOfText(text.data(), text.size(), writtenBack);
    fuzz::Expect(read.inTextForm == (writtenBack == bytes),
                 "ReadTextFile: text form judged wrongly");
    if (keepOriginal) {
      fuzz::Expect((read.original != nullptr) == !read.inTextForm,
                   "ReadTextFile: a copy is kept exactly when the file is not in text form");
      fuzz::ExpectSame(OriginalBytes(read), bytes,
                       "ReadTextFile: original bytes differ from the file");
    } else {
      fuzz::Expect(!read.original && read.originalSize == 0, "ReadTextFile kept an original unasked");
    }
  }
}

// Writes text in pieces of random size (empty ones included, and at least
// one piece), alternating the two forms of WriteText where the piece allows
// the NUL-terminated one. Pieces reach past a small block on either side.
// The writer is created at one block size and written at another: an open
// writer keeps the size it was made with.
void WriteInPieces(FaultyFileSystem& files, const std::string& path, const std::string& text,
                   std::uint8_t seed, std::size_t createBlock, std::size_t writeBlock) {
  files.SetBlockSize(createBlock);
  TextWriterPtr writer = CreateTextFile(path.c_str(), files);
  fuzz::Expect(writer != nullptr, "CreateTextFile failed");
  files.SetBlockSize(writeBlock);
  const std::size_t block = files.WriteBlockSize();
  std::minstd_rand random(seed + 1u);
  std::uniform_int_distribution<std::size_t> pieceLength(0, std::min<std::size_t>(2 * block + 3, 300));
  bool terminatedForm = (seed & 1) != 0;
  std::size_t pos = 0;
  do {
    const std::string piece = text.substr(pos, pieceLength(random));
    const bool ok = terminatedForm && piece.find('\0') == std::string::npos
                        ? WriteText(*writer, piece.c_str())
                        : WriteText(*writer, piece.data(), piece.size());
    fuzz::Expect(ok, "WriteText failed");
    terminatedForm = !terminatedForm;
    pos += piece.size();
  } while (pos < text.size());
  fuzz::Expect(CloseTextFile(std::move(writer)), "CloseTextFile failed");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  fuzz::FieldReader input(data, size);
  const std::size_t readBlock = 1 + input.Byte() % 64;
  const std::size_t writeBlock = 1 + input.Byte() % 64;
  const std::uint8_t pieceSeed = input.Byte();
  const std::string bytes = input.Rest();
  const std::string text = reference::TextOfFileBytes(bytes);

  CheckPureRules(bytes, text);

  // The rewritten file is reused, so it holds the previous input's bytes
  // when CreateTextFile has to cut it.
  static const std::string readPath = fuzz::ScratchFolder::Get().Path("read.txt");
  static const std::string writePath = fuzz::ScratchFolder::Get().Path("write.txt");
  fuzz::PutBytes(readPath, bytes);
  FaultyFileSystem files;
  for (std::size_t block : {std::size_t{0}, readBlock}) {  // 0: the normal block size
    files.SetBlockSize(block);
    CheckRead(files, readPath, bytes, text);
  }
  const std::pair<std::size_t, std::size_t> createThenWrite[] = {
      {0, 0}, {writeBlock, writeBlock}, {writeBlock, 0}, {0, writeBlock}};
  for (auto [createBlock, block] : createThenWrite) {
    WriteInPieces(files, writePath, bytes, pieceSeed, createBlock, block);
    fuzz::ExpectSame(fuzz::GetBytes(writePath), reference::FileBytesOfText(bytes),
                     "written bytes differ from the reference");
  }
  return 0;
}
