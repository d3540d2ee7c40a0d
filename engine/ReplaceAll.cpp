// Replace-all over NUL-terminated Shift-JIS text: thin receivers of the one
// replace loop (ReplacePieces.h), a count, a copy and a move in place.
#include "engine/ReplaceAll.h"

#include <cstring>

#include "engine/DbcsSearch.h"
#include "engine/ReplacePieces.h"

namespace {

std::size_t CountMatches(const DbcsSearcher& searcher, const char* text, std::size_t length) {
  return ReplaceAllPieces(searcher, text, length, "", 0, [](const char*, std::size_t) {});
}

// Writes the replaced text to out, which may be text itself when the
// replacement is not longer than the search string (the loop never lets the
// output pass the input); returns the length written.
std::size_t BuildReplaced(const DbcsSearcher& searcher, const char* text, std::size_t length,
                          const char* replacement, std::size_t b, char* out) {
  char* w = out;
  ReplaceAllPieces(searcher, text, length, replacement, b, [&w](const char* p, std::size_t n) {
    std::memmove(w, p, n);
    w += n;
  });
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
  const std::size_t grow = b > a ? b - a : 0;  // a shorter result fits in length
  const std::size_t count = grow > 0 ? CountMatches(searcher, text, length) : 0;
  std::unique_ptr<char[]> result(new char[length + count * grow + 1]);
  result[BuildReplaced(searcher, text, length, replacement, b, result.get())] = '\0';
  return result;
}
