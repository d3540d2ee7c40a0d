// See FileWriter.h.
#include "textfile/FileWriter.h"

#include <algorithm>

// Moves bytes from callers' pieces to the file through one block: buffer_ up to cursor_ holds what
// is gathered, and reaching end_ sends it out. Gathered and direct blocks both pass through Write,
// so ok_ and written_ cover the two alike. Open and OpenSame begin with Reset, which keeps bytes,
// length and failure of one file out of the next.
FileWriter::FileWriter(fileio::FileSystem& files)
    : files_(files),
      block_(files.WriteBlockSize()),
      buffer_(new char[block_]),  // not zeroed: only gathered bytes are written
      cursor_(buffer_.get()),
      end_(buffer_.get() + block_) {}

void FileWriter::Reset() {
  files_.Close(file_);
  cursor_ = buffer_.get();
  written_ = 0;
  ok_ = true;
}

bool FileWriter::Open(const char* path) {
  Reset();
  file_ = files_.OpenForWriting(path);
  if (!file_.IsOpen() && !files_.Exists(path)) file_ = files_.CreateNew(path);
  return file_.IsOpen();
}

SameFileOpen FileWriter::OpenSame(const char* path, const std::optional<fileio::FileIdentity>& read) {
  Reset();
  SameFileOpen result;
  file_ = OpenSameFileForWriting(files_, path, read, SameFileCheck::Unchanged, &result);
  return result;
}

void FileWriter::Abandon() {
  files_.Close(file_);
  cursor_ = buffer_.get();
  ok_ = true;
}

void FileWriter::PutLong(const char* p, std::size_t n) {
  while (n > 0 && ok_) {
    // A direct write needs an empty block, or its bytes would overtake the gathered ones. With a
    // block of 8 and 3 bytes gathered, a piece of 23 gives 5 to fill the block, 16 in two direct
    // writes and 2 left gathered.
    if (cursor_ == buffer_.get() && n >= block_) {
      Write(p, block_);  // a whole block, straight from the piece
      p += block_;
      n -= block_;
      continue;
    }
    const std::size_t take = std::min(n, static_cast<std::size_t>(end_ - cursor_));
    std::memcpy(cursor_, p, take);
    cursor_ += take;
    p += take;
    n -= take;
    if (cursor_ == end_) Flush();
  }
}

void FileWriter::Write(const char* p, std::size_t n) {
  ok_ = files_.WriteAll(file_, p, n);
  written_ += static_cast<std::int64_t>(n);
}

void FileWriter::Flush() {
  if (ok_ && cursor_ > buffer_.get()) Write(buffer_.get(), static_cast<std::size_t>(cursor_ - buffer_.get()));
  cursor_ = buffer_.get();
}

bool FileWriter::Close(bool toDisk) {
  Flush();
  // Only after writes that all went through: a failed one leaves the file
  // to be put back whole.
  if (ok_) ok_ = files_.SetLength(file_, written_);
  if (ok_ && toDisk) ok_ = files_.Flush(file_);
  const bool closed = files_.Close(file_);
  // Taken before ok_ is reset for the next file.
  const bool written = ok_;
  ok_ = true;
  return written && closed;
}
