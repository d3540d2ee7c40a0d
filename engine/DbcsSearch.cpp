// The parts of the double-byte-aware search that need no inlining: the
// needle's table and the automaton of the rare costly texts.
#include "DbcsSearch.h"

#include "TextEngine.h"

DbcsSearcher::DbcsSearcher(std::string needle) : needle_(std::move(needle)) {
  const std::size_t m = needle_.size();
  if (m < 3) return;
  border_.assign(m, 0);
  std::size_t k = 0;
  for (std::size_t i = 1; i < m; ++i) {
    while (k > 0 && needle_[i] != needle_[k]) k = border_[k - 1];
    if (needle_[i] == needle_[k]) ++k;
    border_[i] = k;
  }
}

const char* DbcsSearcher::FindByAutomaton(const char* from, const char* end,
                                          const char* base) const {
  const std::size_t m = needle_.size();
  std::size_t matched = 0;  // needle bytes matched so far, ending at the byte before p
  for (const char* p = from; p < end; ++p) {
    while (matched > 0 && *p != needle_[matched]) matched = border_[matched - 1];
    if (*p == needle_[matched]) ++matched;
    if (matched == m) {
      const char* hit = p + 1 - m;
      if (IsCharStart(base, hit)) return hit;
      base = hit + 1;
      matched = border_[m - 1];
    }
  }
  return nullptr;
}

const char* DbcsFind(const char* text, std::size_t length, const char* needle,
                     std::size_t needleLength) {
  if (!text || !needle) return nullptr;
  return DbcsSearcher(std::string(needle, needleLength)).Find(text, length);
}
