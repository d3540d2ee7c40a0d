// A branch-free test in fixed chunks, which the compiler vectorises: it runs
// over every file that a run leaves without an effective replacement.
#include "TextRules.h"

namespace {
// A byte breaks the text form when it is 0x1A, or when "it is an LF" and
// "the byte before it is a CR" disagree.
inline bool Breaks(unsigned char prev, unsigned char c) {
  return ((c == '\n') != (prev == '\r')) || c == 0x1A;
}
}  // namespace

bool IsInTextForm(const char* bytes, std::size_t n) {
  if (n == 0) return true;
  const unsigned char* b = reinterpret_cast<const unsigned char*>(bytes);
  if (b[0] == '\n' || b[0] == 0x1A || b[n - 1] == '\r') return false;
  constexpr std::size_t kChunk = 64;
  std::size_t i = 1;
  for (; i + kChunk <= n; i += kChunk) {
    unsigned char broken = 0;  // a byte, not a bool: so the loop vectorises
    for (std::size_t j = 0; j < kChunk; ++j)
      broken |= static_cast<unsigned char>(Breaks(b[i + j - 1], b[i + j]));
    if (broken) return false;
  }
  for (; i < n; ++i)
    if (Breaks(b[i - 1], b[i])) return false;
  return true;
}
