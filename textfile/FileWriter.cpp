// See FileWriter.h.
#include "FileWriter.h"

#include <algorithm>

FileWriter::FileWriter(fileio::FileSystem& files)
    : files_(files),
      block_(files.WriteBlockSize()),
      buffer_(new char[block_]),  // not zeroed: only gathered bytes are written
      cursor_(buffer_.get()),
      end_(buffer_.get() + block_) {}

bool FileWriter::Open(const char* path) {
  files_.Close(file_);
  cursor_ = buffer_.get();
  ok_ = true;
  file_ = files_.OpenForWriting(path);
  return file_.IsOpen();
}

void FileWriter::PutLong(const char* p, std::size_t n) {
  while (n > 0 && ok_) {
    if (cursor_ == buffer_.get() && n >= block_) {
      ok_ = files_.WriteAll(file_, p, block_);  // a whole block, straight from the piece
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

void FileWriter::Flush() {
  if (ok_ && cursor_ > buffer_.get())
    ok_ = files_.WriteAll(file_, buffer_.get(), static_cast<std::size_t>(cursor_ - buffer_.get()));
  cursor_ = buffer_.get();
}

bool FileWriter::Close() {
  Flush();
  const bool closed = files_.Close(file_);
  const bool written = ok_;
  ok_ = true;
  return written && closed;
}
