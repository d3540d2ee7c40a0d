// Mask matching by hand: one pass over the name with the last * as the only
// point to go back to, which is enough for * and ? (no character classes).
#include "filelist/NameMask.h"

#include <algorithm>

namespace {

unsigned char Fold(char c, bool ignoreCase) {
  const unsigned char u = static_cast<unsigned char>(c);
  return ignoreCase && u >= 'a' && u <= 'z' ? static_cast<unsigned char>(u - 'a' + 'A') : u;
}

// Byte count of the character at text[i]: a UTF-8 lead byte with the
// continuation bytes after it (at most three), else one byte, so that a
// name that is not UTF-8 (POSIX names are bytes) still moves on.
std::size_t CharLength(const std::string& text, std::size_t i) {
  std::size_t n = 1;
  if (static_cast<unsigned char>(text[i]) >= 0xC0)
    while (n < 4 && i + n < text.size() && (static_cast<unsigned char>(text[i + n]) & 0xC0) == 0x80) ++n;
  return n;
}

// True when the characters at mask[m] and name[n] are the same: as many
// bytes, all equal (a one-byte one folded when ignoreCase). A character is
// compared whole, so a name's é followed by a stray continuation byte is
// not taken for the mask's é.
bool SameCharacter(const std::string& mask, std::size_t m, const std::string& name, std::size_t n,
                   bool ignoreCase) {
  const std::size_t length = CharLength(mask, m);
  if (length != CharLength(name, n)) return false;
  if (length == 1) return Fold(mask[m], ignoreCase) == Fold(name[n], ignoreCase);
  return mask.compare(m, length, name, n, length) == 0;
}

bool IsBlank(char c) { return c == ' ' || c == '\t'; }

}  // namespace

std::vector<std::string> SplitMasks(const std::string& text) {
  std::vector<std::string> masks;
  std::size_t start = 0;
  for (;;) {
    const std::size_t end = std::min(text.find(';', start), text.size());
    std::size_t first = start, last = end;
    while (first < last && IsBlank(text[first])) ++first;
    while (last > first && IsBlank(text[last - 1])) --last;
    if (last > first) masks.push_back(text.substr(first, last - first));
    if (end == text.size()) return masks;
    start = end + 1;
  }
}

bool MatchesMask(const std::string& mask, const std::string& name, bool ignoreCase) {
  if (mask.empty()) return false;
  if (mask == "*.*") return true;
  constexpr std::size_t kNoStar = std::string::npos;
  std::size_t m = 0, n = 0;
  std::size_t afterStar = kNoStar, starTakesTo = 0;  // the last * and where its run ends so far
  while (n < name.size()) {
    if (m < mask.size() && mask[m] == '*') {
      afterStar = ++m;
      starTakesTo = n;
    } else if (m < mask.size() && mask[m] == '?') {
      ++m;
      n += CharLength(name, n);
    } else if (m < mask.size() && SameCharacter(mask, m, name, n, ignoreCase)) {
      m += CharLength(mask, m);
      n += CharLength(name, n);
    } else if (afterStar == kNoStar) {
      return false;
    } else {  // the last * takes one more character and the rest is tried again
      starTakesTo += CharLength(name, starTakesTo);
      m = afterStar;
      n = starTakesTo;
    }
  }
  while (m < mask.size() && mask[m] == '*') ++m;
  return m == mask.size();
}

bool MatchesAnyMask(const std::vector<std::string>& masks, const std::string& name, bool ignoreCase) {
  for (const std::string& mask : masks)
    if (MatchesMask(mask, name, ignoreCase)) return true;
  return false;
}

bool HasWildcard(const std::string& text) { return text.find_first_of("*?") != std::string::npos; }

bool NameBefore(const std::string& a, const std::string& b, bool ignoreCase) {
  if (ignoreCase) {
    const std::size_t n = std::min(a.size(), b.size());
    for (std::size_t i = 0; i < n; ++i) {
      const unsigned char x = Fold(a[i], true), y = Fold(b[i], true);
      if (x != y) return x < y;
    }
    if (a.size() != b.size()) return a.size() < b.size();
  }
  return a < b;
}

unsigned char FoldedByte(char c, bool ignoreCase) { return Fold(c, ignoreCase); }
