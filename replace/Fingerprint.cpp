// Four lanes of 8-byte words, each word mixed into its lane by a multiply
// and a rotation (the round of the xxHash family), so that four rounds run
// side by side; the lanes merged, then the bytes of an unfinished stripe,
// and a final avalanche over the state and the size. Words are read
// little-endian whatever the machine, so the same bytes give the same
// fingerprint everywhere.
#include "replace/Fingerprint.h"

#include <cstring>

namespace {

constexpr std::uint64_t kPrime1 = 0x9E3779B185EBCA87ull;
constexpr std::uint64_t kPrime2 = 0xC2B2AE3D27D4EB4Full;
constexpr std::uint64_t kPrime3 = 0x165667B19E3779F9ull;

std::uint64_t RotateLeft(std::uint64_t x, int bits) { return (x << bits) | (x >> (64 - bits)); }

std::uint64_t LittleEndianWord(const unsigned char* p) {
#if defined(__BYTE_ORDER__) && __BYTE_ORDER__ == __ORDER_LITTLE_ENDIAN__
  std::uint64_t word;  // the machine's own order is the one wanted: one load
  std::memcpy(&word, p, 8);
  return word;
#else
  std::uint64_t word = 0;
  for (int i = 7; i >= 0; --i) word = (word << 8) | p[i];
  return word;
#endif
}

// One word into a lane.
std::uint64_t Round(std::uint64_t lane, std::uint64_t word) {
  return RotateLeft(lane + word * kPrime2, 31) * kPrime1;
}

}  // namespace

void FingerprintBuilder::Stripe(const unsigned char* p) {
  for (std::size_t i = 0; i < kLanes; ++i) lanes_[i] = Round(lanes_[i], LittleEndianWord(p + 8 * i));
}

void FingerprintBuilder::Add(const char* data, std::size_t n) {
  const unsigned char* p = reinterpret_cast<const unsigned char*>(data);
  size_ += n;
  if (pendingCount_ > 0) {  // finish the stripe a previous piece began
    const std::size_t take = n < kStripe - pendingCount_ ? n : kStripe - pendingCount_;
    std::memcpy(pending_ + pendingCount_, p, take);
    pendingCount_ += take;
    p += take;
    n -= take;
    if (pendingCount_ < kStripe) return;
    Stripe(pending_);
    pendingCount_ = 0;
  }
  for (; n >= kStripe; p += kStripe, n -= kStripe) Stripe(p);
  std::memcpy(pending_, p, n);
  pendingCount_ = n;
}

Fingerprint FingerprintBuilder::Result() const {
  std::uint64_t h = RotateLeft(lanes_[0], 1) + RotateLeft(lanes_[1], 7) + RotateLeft(lanes_[2], 12) +
                    RotateLeft(lanes_[3], 18);
  for (const std::uint64_t lane : lanes_) h = (h ^ Round(0, lane)) * kPrime1 + kPrime3;
  // The unfinished stripe: its whole words, then the last one with its
  // length marked so that trailing zero bytes count.
  std::size_t at = 0;
  for (; at + 8 <= pendingCount_; at += 8)
    h = RotateLeft(h ^ Round(0, LittleEndianWord(pending_ + at)), 27) * kPrime1;
  unsigned char last[8] = {};
  std::memcpy(last, pending_ + at, pendingCount_ - at);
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
