// A fingerprint of a file's bytes: their number and a 64-bit hash, to tell
// whether a file still holds what was written to it. It is no protection
// against someone who wants a collision; it tells an accidental change (an
// editor's save, another program's run) from the bytes written, with a
// chance of about 2^-64 of missing one.
//
// Bytes are fed in pieces of any size, any number of them, empty ones too:
// the fingerprint depends on the bytes and their order only, so the
// fingerprint of a rewrite is made from the pieces as they are written.
#pragma once

#include <cstddef>
#include <cstdint>

struct Fingerprint {
  std::uint64_t size = 0;
  std::uint64_t hash = 0;
  bool operator==(const Fingerprint& other) const {
    return size == other.size && hash == other.hash;
  }
  bool operator!=(const Fingerprint& other) const { return !(*this == other); }
};

class FingerprintBuilder {
 public:
  // Appends data[0, n).
  void Add(const char* data, std::size_t n);
  // The fingerprint of everything appended so far; appending may go on.
  Fingerprint Result() const;

 private:
  static constexpr std::size_t kLanes = 4;
  static constexpr std::size_t kStripe = 8 * kLanes;  // one word for each lane
  void Stripe(const unsigned char* p);

  std::uint64_t lanes_[kLanes] = {0x27D4EB2F165667C5ull, 0x9E3779B185EBCA87ull, 0xC2B2AE3D27D4EB4Full,
                                  0x165667B19E3779F9ull};
  std::uint64_t size_ = 0;
  unsigned char pending_[kStripe] = {};  // bytes of an unfinished stripe
  std::size_t pendingCount_ = 0;
};

// The fingerprint of data[0, n) in one piece.
Fingerprint FingerprintOf(const char* data, std::size_t n);
