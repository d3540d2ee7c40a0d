// See FileWriter.h. The pending pieces of one call never total more than a
// block, and a call is made as soon as they total one: a piece that does not
// fit is cut at the block's end and goes on in the next.
#include "FileWriter.h"

#include <algorithm>

namespace {
// Below this a piece is copied: a copy of a few hundred bytes costs less
// than one more entry of a gathering write.
constexpr std::size_t kReferAtLeast = 256;

std::size_t ReferAtLeast(std::size_t block) {
  if (!fileio::GathersWrites()) return block;  // only a whole block from a piece
  // Small test blocks refer to small pieces too, so both ways are exercised.
  return std::max<std::size_t>(1, std::min(kReferAtLeast, block / 4));
}
}  // namespace

FileWriter::FileWriter()
    : block_(fileio::BlockSize()),
      referAtLeast_(ReferAtLeast(block_)),
      buffer_(new char[block_]),  // not zeroed: only copied bytes are written
      cursor_(buffer_.get()),
      stop_(cursor_) {
  // Referred pieces and the runs of copies between them.
  pending_.reserve(2 * (block_ / referAtLeast_) + 2);
}

bool FileWriter::Open(const char* path) {
  fileio::Close(file_);
  pending_.clear();
  pendingBytes_ = 0;
  copying_ = false;
  cursor_ = stop_ = buffer_.get();
  ok_ = true;
  file_ = fileio::OpenForWriting(path);
  return file_.IsOpen();
}

void FileWriter::Settle() {
  if (!copying_) return;
  fileio::Piece& run = pending_.back();
  const std::size_t added = static_cast<std::size_t>(cursor_ - (run.data + run.size));
  run.size += added;
  pendingBytes_ += added;
}

void FileWriter::Append(const char* p, std::size_t n, bool mayRefer) {
  Settle();
  while (n > 0 && ok_) {
    const std::size_t take = std::min(n, block_ - pendingBytes_);
    if (mayRefer && take >= referAtLeast_) {
      pending_.push_back({p, take});
      copying_ = false;
    } else {
      // The copies never outgrow the pending bytes, so they fit in the block.
      std::memcpy(cursor_, p, take);
      if (copying_) {
        pending_.back().size += take;
      } else {
        pending_.push_back({cursor_, take});
        copying_ = true;
      }
      cursor_ += take;
    }
    pendingBytes_ += take;
    p += take;
    n -= take;
    if (pendingBytes_ == block_) Flush();
  }
  stop_ = copying_ ? cursor_ + (block_ - pendingBytes_) : cursor_;
}

void FileWriter::Flush() {
  if (ok_ && !pending_.empty()) ok_ = fileio::WriteGathered(file_, pending_.data(), pending_.size());
  pending_.clear();
  pendingBytes_ = 0;
  copying_ = false;
  cursor_ = stop_ = buffer_.get();
}

bool FileWriter::Close() {
  Settle();
  Flush();
  const bool closed = fileio::Close(file_);
  const bool written = ok_;
  ok_ = true;
  return written && closed;
}
