// Writing one file's new bytes, handed in pieces of any size, with the
// system calls of writing them from one buffer in blocks: every write call
// but the last carries one block (the file system's WriteBlockSize()).
//
// Pieces are gathered by copying them into the writer's block; where a block
// of the output begins in a piece that holds the whole block (a long run
// without a match, a file without any), that block is written straight from
// the piece instead. Copies of the pieces between a file's matches cost less
// than a gathering write's entry per piece (measured: bench/README.md). Each
// piece is dealt with before Put returns, so the caller may change it at
// once. The writer keeps its block and serves one file after another; the
// bytes go through the file system it was given unchanged.
//
// The file is written over from its first byte and ended where the new
// bytes end (FileSystem::SetLength) at the close: until then it holds the
// bytes written so far followed by the rest of what it held.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>
#include <optional>

#include "engine/CopyBytes.h"
#include "textfile/FileSystem.h"
#include "textfile/SameFile.h"

class FileWriter {
 public:
  explicit FileWriter(fileio::FileSystem& files);
  FileWriter(const FileWriter&) = delete;
  FileWriter& operator=(const FileWriter&) = delete;

  // Opens path for writing: the file as it is, to be written over
  // (FileSystem::OpenForWriting), or a new one when nothing is there. False
  // when it cannot be opened; the file is then as it was. A file still open
  // from before is closed first, unreported.
  bool Open(const char* path);
  // Opens path for writing only when it is still the file read, unchanged
  // (SameFileCheck::Unchanged against read): never creates one. Anything
  // but Opened leaves the file as it was.
  SameFileOpen OpenSame(const char* path, const std::optional<fileio::FileIdentity>& read);
  // Closes the file opened without writing what was put or setting its
  // length: a file that nothing was written to yet keeps all its bytes.
  void Abandon();

  // Appends n bytes. After a failed write the rest is dropped.
  void Put(const char* p, std::size_t n) {
    // The usual piece (a replacement, a run between two matches) goes onto
    // the gathered bytes; the test keeps the block from filling up.
    if (n < static_cast<std::size_t>(end_ - cursor_)) {
      CopyBytes(cursor_, p, n);
      cursor_ += n;
      return;
    }
    PutLong(p, n);
  }

  // Writes n bytes at offset in one call, outside the order of Put (a file
  // written in an order of its own uses this alone). False when it failed;
  // so do the writes after it.
  bool WriteAt(std::int64_t offset, const char* p, std::size_t n) {
    ok_ = ok_ && files_.WriteAt(file_, offset, p, n);
    return ok_;
  }
  // Close for a file written by WriteAt: its length is set to length.
  bool CloseAt(std::int64_t length, bool toDisk = false) {
    written_ = length;
    return Close(toDisk);
  }

  // The file opened, to be asked about (its access rights for a backup).
  const fileio::File& OpenFile() const { return file_; }

  // True once a write of this file has failed.
  bool Failed() const { return !ok_; }

  // Writes what is gathered, sets the file's length to the bytes put and
  // closes it. False when any write of this file, the length or the close
  // failed: the file may then hold less than was put, or some of its old
  // bytes after the new ones. With toDisk the file's bytes are flushed
  // to its disk (FileSystem::Flush) before it is closed, a failed flush
  // counting as a failed write.
  bool Close(bool toDisk = false);

 private:
  void Reset();
  // Put for a piece that fills the block or passes its end.
  void PutLong(const char* p, std::size_t n);
  void Flush();
  // Writes n bytes at p to the file, counting them.
  void Write(const char* p, std::size_t n);

  fileio::FileSystem& files_;
  fileio::File file_;
  const std::size_t block_;
  std::unique_ptr<char[]> buffer_;  // the gathered bytes, block_ of them at most
  char* cursor_;                    // the end of the gathered bytes
  char* end_;                       // buffer_ + block_
  std::int64_t written_ = 0;        // bytes of this file written so far
  bool ok_ = true;                  // false from the first failed write on
};
