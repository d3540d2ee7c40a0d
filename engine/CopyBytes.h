// A copy for the many small pieces of a replace (a replacement, the run
// between two matches): pieces of up to 16 bytes are moved as two
// overlapping words without a call, longer ones by memcpy. Reads exactly
// from[0, n) and writes exactly to[0, n); the two must not overlap.
#pragma once

#include <cstddef>
#include <cstring>

namespace copybytes {

template <std::size_t kBytes>
inline void Move(char* to, const char* from) {
  char word[kBytes];
  std::memcpy(word, from, kBytes);
  std::memcpy(to, word, kBytes);
}

}  // namespace copybytes

inline void CopyBytes(char* to, const char* from, std::size_t n) {
  using copybytes::Move;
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
