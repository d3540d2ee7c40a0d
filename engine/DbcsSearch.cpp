// Double-byte-aware search: find a byte match fast, then accept it only when
// it begins at a character start (see IsCharStart). A rejected candidate is a
// second byte, so the byte after it is a character start: the next search
// counts from there, and every byte is looked back over at most once.
#include "DbcsSearch.h"

#include <algorithm>
#include <cstring>
#include <functional>
#include <string.h>

DbcsSearcher::DbcsSearcher(std::string needle) : needle_(std::move(needle)) {}

const char* DbcsSearcher::FindBytes(const char* from, const char* end) const {
  const std::size_t n = needle_.size();
  const std::size_t length = static_cast<std::size_t>(end - from);
  if (length < n) return nullptr;
  if (n == 1) return static_cast<const char*>(std::memchr(from, needle_[0], length));
#if defined(__GLIBC__)
  // glibc's memmem is linear in the worst case and vectorised.
  return static_cast<const char*>(memmem(from, length, needle_.data(), n));
#else
  if (n >= 32) {
    // Long needles: Boyer-Moore keeps repeated long partial matches linear.
    const char* hit = std::search(from, end, std::boyer_moore_searcher(needle_.begin(), needle_.end()));
    return hit == end ? nullptr : hit;
  }
  const char first = needle_[0];
  const char* last = end - n;
  for (const char* p = from; p <= last; ++p) {
    p = static_cast<const char*>(std::memchr(p, first, static_cast<std::size_t>(last - p) + 1));
    if (!p) return nullptr;
    if (std::memcmp(p + 1, needle_.data() + 1, n - 1) == 0) return p;
  }
  return nullptr;
#endif
}

const char* DbcsSearcher::Find(const char* text, std::size_t length) const {
  if (length == 0) return nullptr;      // the end test comes before any comparison
  if (needle_.empty()) return text;
  const char* end = text + length;
  const char* base = text;              // a known character start
  for (;;) {
    const char* hit = FindBytes(base, end);
    if (!hit) return nullptr;
    if (IsCharStart(base, hit)) return hit;
    base = hit + 1;                     // hit is a second byte; the next byte starts a character
  }
}

const char* DbcsFind(const char* text, std::size_t length, const char* needle,
                     std::size_t needleLength) {
  if (!text || !needle) return nullptr;
  return DbcsSearcher(std::string(needle, needleLength)).Find(text, length);
}
