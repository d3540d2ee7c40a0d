// A file's new bytes held as the pieces a rewrite handed on, without a copy
// of the file: a piece that points into the original bytes (in order, after
// the stretch before it) is a kept stretch, told by its place there; any
// other piece is copied into a store of inserted bytes. So the new bytes can
// be written in any order once the whole rewrite is known, while the
// original stays in memory. The record gives up (Complete() false) when it
// would take more memory than a quarter of the original (a match every few
// bytes), and for an original of 2 GiB or more: the caller then writes the
// bytes as they come.
#pragma once

#include <cstddef>
#include <cstdint>
#include <deque>
#include <string>

class NewBytesPieces {
 public:
  // 16 bytes a piece: an original of less than 2 GiB (a larger one is
  // not recorded) puts every place and length in 31 bits.
  struct Piece {
    std::uint64_t newStart;     // where it lies in the new bytes
    std::uint32_t from;         // kept: its place in the original; else in the inserted store
    std::uint32_t length : 31;
    std::uint32_t kept : 1;
  };

  // original: the original bytes, which stay in place while this is used.
  NewBytesPieces(const char* original, std::size_t size);

  // The next piece of the new bytes, in order.
  void Add(const char* p, std::size_t n);

  bool Complete() const { return !givenUp_; }
  std::uint64_t Size() const { return size_; }
  const std::deque<Piece>& Pieces() const { return pieces_; }

  // Copies the new bytes [at, at + n) to out; at + n <= Size().
  void CopyOut(std::uint64_t at, std::size_t n, char* out) const;
  // Hands every piece in order to put(const char*, size_t).
  template <class Put>
  void ForEach(Put&& put) const {
    for (const Piece& piece : pieces_) put(Bytes(piece), static_cast<std::size_t>(piece.length));
  }

 private:
  const char* Bytes(const Piece& piece) const {
    return piece.kept ? original_ + piece.from : inserted_.data() + piece.from;
  }

  static constexpr std::size_t kLargest = std::size_t{1} << 31;
  const char* original_;
  std::size_t originalSize_;
  std::uint64_t keptEnd_ = 0;  // the original bytes before this are taken or passed
  std::uint64_t size_ = 0;
  std::deque<Piece> pieces_;  // grows without a copy of what it holds
  std::string inserted_;
  bool givenUp_;
};
