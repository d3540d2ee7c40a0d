// Writing one file's new bytes, handed in pieces of any size, in as many
// system calls as writing them from one buffer in blocks would take: every
// call but the last carries exactly one block (fileio::BlockSize()).
//
// A piece is either copied into the writer's block or, when large enough to
// be worth a place of its own in a gathering write (writev on POSIX; on
// Windows only a whole block straight from the piece), written from where it
// lies. So the bytes a piece points at must stay as they are until the next
// Close. The writer keeps its block and is used for one file after another;
// the bytes go through the platform layer unchanged.
#pragma once

#include <cstddef>
#include <cstring>
#include <memory>
#include <vector>

#include "FileIo.h"

class FileWriter {
 public:
  FileWriter();
  FileWriter(const FileWriter&) = delete;
  FileWriter& operator=(const FileWriter&) = delete;

  // Opens path for writing (fileio::OpenForWriting: created, or cut to
  // length 0 at once). False when it cannot be opened; the file is then as
  // it was. A file still open from before is closed first, unreported.
  bool Open(const char* path);

  // Appends n bytes, which must stay unchanged until Close (see above).
  // After a failed write the rest is dropped.
  void Put(const char* p, std::size_t n) {
    // The usual small piece while copies are being gathered: onto their end.
    // The test keeps the block from filling up, so nothing else changes.
    if (n < referAtLeast_ && static_cast<std::size_t>(stop_ - cursor_) > n) {
      CopyBytes(cursor_, p, n);
      cursor_ += n;
      return;
    }
    Append(p, n, /*mayRefer=*/true);
  }

  // Appends a copy of n bytes: the caller may change or free them at once.
  void Copy(const char* p, std::size_t n) { Append(p, n, /*mayRefer=*/false); }

  // True once a write of this file has failed.
  bool Failed() const { return !ok_; }

  // Writes what is pending and closes the file. False when any write of
  // this file or the close failed: the file may then hold less than was put.
  bool Close();

 private:
  void Append(const char* p, std::size_t n, bool mayRefer);
  // Counts the copies that Put added since into the run and pendingBytes_.
  void Settle();
  void Flush();

  // memcpy, with pieces of up to 16 bytes (a replacement, a short run
  // between two matches) moved as two overlapping words, without a call.
  static void CopyBytes(char* to, const char* from, std::size_t n) {
    if (n > 16) {
      std::memcpy(to, from, n);
    } else if (n >= 8) {
      Move<8>(to, from);
      Move<8>(to + n - 8, from + n - 8);
    } else if (n >= 4) {
      Move<4>(to, from);
      Move<4>(to + n - 4, from + n - 4);
    } else if (n >= 2) {
      Move<2>(to, from);
      Move<2>(to + n - 2, from + n - 2);
    } else if (n == 1) {
      *to = *from;
    }
  }
  template <std::size_t kBytes>
  static void Move(char* to, const char* from) {
    char word[kBytes];
    std::memcpy(word, from, kBytes);
    std::memcpy(to, word, kBytes);
  }

  fileio::File file_;
  const std::size_t block_;
  const std::size_t referAtLeast_;  // a piece this long is written from where it lies
  std::unique_ptr<char[]> buffer_;  // the copies, block_ bytes
  char* cursor_;                    // the end of the copies in buffer_
  // While the last pending piece is the run of copies ending at cursor_: the
  // cursor at which the pending bytes would fill the block. Otherwise
  // cursor_ itself, so that Put takes the long way.
  char* stop_;
  std::vector<fileio::Piece> pending_;  // what the next call writes, in order
  std::size_t pendingBytes_ = 0;        // their total, never over block_
  bool copying_ = false;                // pending_.back() is the run of copies
  bool ok_ = true;                      // false from the first failed write on
};
