// Text files over a file system: one read pass into a buffer of the
// file's size (FileRead.h), the reading rules applied in memory; a writer
// that translates LF to CR LF and hands the bytes to a FileWriter.
#include "textfile/TextFile.h"

#include <cstring>
#include <string>

#include "textfile/FileBuffer.h"
#include "textfile/FileWriter.h"
#include "textfile/TextRules.h"

TextFileContents ReadTextFile(const char* path, bool keepOriginal, fileio::FileSystem& files,
                              WorkStop* stop) {
  TextFileContents result;
  FileBuffer buffer;
  std::size_t size = 0;
  result.status = ReadWholeFile(files, path, buffer, &size, nullptr, nullptr, nullptr, stop);
  if (result.status != TextReadStatus::Ok) return result;
  std::unique_ptr<char[]> bytes = buffer.Release();  // room for the NUL after the bytes

  result.inTextForm = IsInTextForm(bytes.get(), size);
  if (keepOriginal && !result.inTextForm) {
    const std::size_t n = TextLengthOfFileBytes(bytes.get(), size);
    result.text = NewFileBuffer(n + 1);
    TextFromFileBytes(bytes.get(), size, result.text.get());
    result.text[n] = '\0';
    result.length = static_cast<std::int32_t>(n);
    result.original = std::move(bytes);
    result.originalSize = size;
  } else {
    const std::size_t n = TextFromFileBytes(bytes.get(), size, bytes.get());
    bytes[n] = '\0';
    result.text = std::move(bytes);
    result.length = static_cast<std::int32_t>(n);
  }
  return result;
}

std::string OriginalBytes(const TextFileContents& contents) {
  if (contents.original) return std::string(contents.original.get(), contents.originalSize);
  std::string bytes;
  AppendFileBytesOfText(contents.text.get(), static_cast<std::size_t>(contents.length), bytes);
  return bytes;
}

// The writer of CreateTextFile: LF as CR LF, into a FileWriter.
class TextWriter {
 public:
  explicit TextWriter(fileio::FileSystem& files) : writer_(files) {}

  bool Open(const char* path) { return writer_.Open(path); }

  bool Write(const char* s, std::size_t length) {
    PutFileBytesOfText(s, length, [this](const char* p, std::size_t n) { writer_.Put(p, n); });
    return !writer_.Failed();
  }

  bool Close() { return writer_.Close(); }

 private:
  FileWriter writer_;
};

void TextWriterDeleter::operator()(TextWriter* writer) const { delete writer; }

TextWriterPtr CreateTextFile(const char* path, fileio::FileSystem& files) {
  TextWriterPtr writer(new TextWriter(files));
  if (!writer->Open(path)) return nullptr;
  return writer;
}

bool WriteText(TextWriter& writer, const char* s) {
  return s ? writer.Write(s, std::strlen(s)) : true;
}

bool WriteText(TextWriter& writer, const char* s, std::size_t length) {
  return writer.Write(s, length);
}

bool CloseTextFile(TextWriterPtr writer) {
  return writer ? writer->Close() : false;
}
