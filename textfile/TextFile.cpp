// Text files over the platform layer: one read pass into a buffer of the
// file's size, the reading rules applied in memory; a writer that translates
// LF to CR LF into a large block and hands full blocks to the system.
#include "TextFile.h"

#include <cstring>
#include <limits>
#include <string>

#include "FileBuffer.h"
#include "FileIo.h"
#include "TextRules.h"

namespace {

constexpr std::int64_t kMaxText = std::numeric_limits<std::int32_t>::max();

// Reads the whole file into a new buffer with one spare byte at the end.
// The size is a hint: a file that grows or shrinks meanwhile is read to its
// real end. Returns false on a read failure or a file over kMaxText bytes.
bool ReadAll(const fileio::File& file, std::unique_ptr<char[]>& data, std::size_t& size,
             TextReadStatus& failure) {
  std::int64_t hint = fileio::SizeOf(file);
  if (hint > kMaxText) {
    failure = TextReadStatus::TooLong;
    return false;
  }
  std::size_t capacity = hint > 0 ? static_cast<std::size_t>(hint) : 0;
  data = NewFileBuffer(capacity + 1);
  size = 0;
  const std::size_t block = fileio::BlockSize();
  for (;;) {
    if (size == capacity) {
      // Full: usually the end of the file. Look for one more byte before
      // making room, so a file read at its measured size is never copied.
      char probe;
      const std::int64_t more = fileio::ReadSome(file, &probe, 1);
      if (more < 0) {
        failure = TextReadStatus::ReadFailed;
        return false;
      }
      if (more == 0) return true;
      // Grew since it was measured (or the size was unknown): make room.
      if (capacity >= static_cast<std::size_t>(kMaxText)) {
        failure = TextReadStatus::TooLong;
        return false;
      }
      std::size_t larger = capacity + (capacity / 2) + block;
      if (larger > static_cast<std::size_t>(kMaxText)) larger = static_cast<std::size_t>(kMaxText);
      std::unique_ptr<char[]> grown = NewFileBuffer(larger + 1);
      std::memcpy(grown.get(), data.get(), size);
      data = std::move(grown);
      capacity = larger;
      data[size++] = probe;
    }
    std::size_t want = capacity - size;
    if (want > block) want = block;
    const std::int64_t got = fileio::ReadSome(file, data.get() + size, want);
    if (got < 0) {
      failure = TextReadStatus::ReadFailed;
      return false;
    }
    if (got == 0) return true;
    size += static_cast<std::size_t>(got);
  }
}

}  // namespace

TextFileContents ReadTextFile(const char* path, bool keepOriginal) {
  TextFileContents result;
  fileio::File file = fileio::OpenForReading(path);
  if (!file.IsOpen()) return result;  // CannotOpen

  std::unique_ptr<char[]> bytes;
  std::size_t size = 0;
  TextReadStatus failure = TextReadStatus::Ok;
  const bool complete = ReadAll(file, bytes, size, failure);
  fileio::Close(file);
  if (!complete) {
    result.status = failure;
    return result;
  }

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
  result.status = TextReadStatus::Ok;
  return result;
}

std::string OriginalBytes(const TextFileContents& contents) {
  if (contents.original) return std::string(contents.original.get(), contents.originalSize);
  std::string bytes;
  AppendFileBytesOfText(contents.text.get(), static_cast<std::size_t>(contents.length), bytes);
  return bytes;
}

class TextWriter {
 public:
  explicit TextWriter(fileio::File file) : file_(std::move(file)), block_(fileio::BlockSize()) {
    // Room for a full block plus one translated LF, so a block is always
    // handed on whole. The block size is fixed for the writer's life: the
    // buffer is sized by it.
    buffer_.reset(new char[block_ + 2]);  // not zeroed: only written bytes are read
  }

  bool Write(const char* s, std::size_t length) {
    const char* p = s;
    const char* end = s + length;
    while (ok_ && p < end) {
      if (used_ >= block_ && !Flush()) break;
      // Copy up to the next LF, within the room left in the block.
      std::size_t room = block_ - used_;
      std::size_t run = static_cast<std::size_t>(end - p);
      if (run > room) run = room;
      const void* lf = std::memchr(p, '\n', run);
      if (lf) run = static_cast<std::size_t>(static_cast<const char*>(lf) - p);
      std::memcpy(buffer_.get() + used_, p, run);
      used_ += run;
      p += run;
      if (lf) {
        buffer_[used_++] = '\r';
        buffer_[used_++] = '\n';
        ++p;
      }
    }
    return ok_;
  }

  bool Close() {
    Flush();
    const bool closed = fileio::Close(file_);
    return ok_ && closed;
  }

 private:
  bool Flush() {
    if (ok_ && used_ > 0) ok_ = fileio::WriteAll(file_, buffer_.get(), used_);
    used_ = 0;
    return ok_;
  }

  fileio::File file_;
  const std::size_t block_;
  std::unique_ptr<char[]> buffer_;
  std::size_t used_ = 0;
  bool ok_ = true;  // false from the first failed write on
};

void TextWriterDeleter::operator()(TextWriter* writer) const { delete writer; }

TextWriterPtr CreateTextFile(const char* path) {
  fileio::File file = fileio::OpenForWriting(path);
  if (!file.IsOpen()) return nullptr;
  return TextWriterPtr(new TextWriter(std::move(file)));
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
