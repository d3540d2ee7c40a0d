// Replace-all over NUL-terminated Shift-JIS text. Matches are found with the
// double-byte rule, leftmost first, without overlap; the search resumes right
// after each match, where character stepping starts afresh.
#include <cstring>

#include "DbcsSearch.h"
#include "TextEngine.h"

const char* DbcsStrStr(const char* text, const char* needle) {
  if (!text || !needle) return nullptr;
  return DbcsSearcher(needle).Find(text, std::strlen(text));
}

char* DbcsStrStr(char* text, const char* needle) {
  return const_cast<char*>(DbcsStrStr(static_cast<const char*>(text), needle));
}

namespace {

// Number of matches of searcher's needle in text[0, length).
std::size_t CountMatches(const DbcsSearcher& searcher, const char* text, std::size_t length) {
  std::size_t count = 0;
  const char* end = text + length;
  const std::size_t a = searcher.Needle().size();
  for (const char* p = text; const char* hit = searcher.Find(p, static_cast<std::size_t>(end - p));) {
    ++count;
    p = hit + a;
  }
  return count;
}

// Writes text with every match replaced to out (which may be text itself when
// the replacement is not longer than the search string); returns the length
// written. out must have room for the result.
std::size_t BuildReplaced(const DbcsSearcher& searcher, const char* text, std::size_t length,
                          const char* replacement, std::size_t b, char* out) {
  const char* end = text + length;
  const std::size_t a = searcher.Needle().size();
  char* w = out;
  const char* p = text;
  while (const char* hit = searcher.Find(p, static_cast<std::size_t>(end - p))) {
    std::memmove(w, p, static_cast<std::size_t>(hit - p));
    w += hit - p;
    std::memcpy(w, replacement, b);
    w += b;
    p = hit + a;
  }
  std::memmove(w, p, static_cast<std::size_t>(end - p));
  w += end - p;
  return static_cast<std::size_t>(w - out);
}

}  // namespace

bool ReplaceAllInPlace(char* buffer, const char* search, const char* replacement) {
  if (!buffer || !search || !replacement || *search == '\0') return true;
  const DbcsSearcher searcher(search);
  const std::size_t length = std::strlen(buffer);
  const std::size_t a = searcher.Needle().size();
  const std::size_t b = std::strlen(replacement);
  if (b > a && CountMatches(searcher, buffer, length) > 0) return false;  // would grow
  // b <= a: the write position never passes the read position, and the
  // search only reads bytes ahead of both.
  buffer[BuildReplaced(searcher, buffer, length, replacement, b, buffer)] = '\0';
  return true;
}

std::unique_ptr<char[]> ReplaceAllCopy(const char* text, const char* search,
                                       const char* replacement) {
  if (!text) return nullptr;
  const std::size_t length = std::strlen(text);
  if (!search || !replacement || *search == '\0') {
    std::unique_ptr<char[]> copy(new char[length + 1]);
    std::memcpy(copy.get(), text, length + 1);
    return copy;
  }
  const DbcsSearcher searcher(search);
  const std::size_t a = searcher.Needle().size();
  const std::size_t b = std::strlen(replacement);
  const std::size_t count = CountMatches(searcher, text, length);
  const std::size_t grow = b > a ? b - a : 0;  // a shorter result fits in length
  std::unique_ptr<char[]> result(new char[length + count * grow + 1]);
  result[BuildReplaced(searcher, text, length, replacement, b, result.get())] = '\0';
  return result;
}
