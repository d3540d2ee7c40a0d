// One lane of 8-byte words, each mixed in by a multiply and a rotation
// (the round of the xxHash family); a final avalanche over the state and
// the size. Words are read little-endian whatever the machine, so the same
// bytes give the same fingerprint everywhere.
#include "replace/Fingerprint.h"

#include <cstring>

namespace {

constexpr std::uint64_t kPrime1 = 0x9E3779B185EBCA87ull;
constexpr std::uint64_t kPrime2 = 0xC2B2AE3D27D4EB4Full;
constexpr std::uint64_t kPrime3 = 0x165667B19E3779F9ull;

std::uint64_t RotateLeft(std::uint64_t x, int bits) { return (x << bits) | (x >> (64 - bits)); }

std::uint64_t LittleEndianWord(const unsigned char* p) {
  std::uint64_t word = 0;
  for (int i = 7; i >= 0; --i) word = (word << 8) | p[i];
  return word;
}

}  // namespace

void FingerprintBuilder::Word(std::uint64_t word) {
  state_ = RotateLeft(state_ ^ (word * kPrime2), 31) * kPrime1;
}

void FingerprintBuilder::Add(const char* data, std::size_t n) {
  const unsigned char* p = reinterpret_cast<const unsigned char*>(data);
  size_ += n;
  if (pendingCount_ > 0) {  // finish the word a previous piece began
    const std::size_t take = n < 8 - pendingCount_ ? n : 8 - pendingCount_;
    std::memcpy(pending_ + pendingCount_, p, take);
    pendingCount_ += take;
    p += take;
    n -= take;
    if (pendingCount_ < 8) return;
    Word(LittleEndianWord(pending_));
    pendingCount_ = 0;
  }
  for (; n >= 8; p += 8, n -= 8) Word(LittleEndianWord(p));
  std::memcpy(pending_, p, n);
  pendingCount_ = n;
}

Fingerprint FingerprintBuilder::Result() const {
  std::uint64_t h = state_;
  // The unfinished word, its length marked so that trailing zero bytes count.
  unsigned char last[8] = {};
  std::memcpy(last, pending_, pendingCount_);
  h = RotateLeft(h ^ ((LittleEndianWord(last) + pendingCount_) * kPrime2), 31) * kPrime1;
  h ^= size_ * kPrime3;
  h ^= h >> 33;
  h *= kPrime2;
  h ^= h >> 29;
  h *= kPrime3;
  h ^= h >> 32;
  return Fingerprint{size_, h};
}

Fingerprint FingerprintOf(const char* data, std::size_t n) {
  FingerprintBuilder builder;
  builder.Add(data, n);
  return builder.Result();
}
