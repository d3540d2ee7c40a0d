// See PastedPath.h.
#include "filelist/PastedPath.h"

namespace {

// The length of the white space that ends at the end of text (ASCII, or
// U+3000 as its three UTF-8 bytes); the same at its start.
const char kWideSpace[] = "\xE3\x80\x80";

bool StartsWithSpace(const std::string& text, std::size_t from, std::size_t to, std::size_t& length) {
  if (from >= to) return false;
  const char c = text[from];
  if (c == ' ' || c == '\t' || c == '\r' || c == '\n') return (length = 1), true;
  if (to - from >= 3 && text.compare(from, 3, kWideSpace) == 0) return (length = 3), true;
  return false;
}

bool EndsWithSpace(const std::string& text, std::size_t from, std::size_t to, std::size_t& length) {
  if (from >= to) return false;
  const char c = text[to - 1];
  if (c == ' ' || c == '\t' || c == '\r' || c == '\n') return (length = 1), true;
  if (to - from >= 3 && text.compare(to - 3, 3, kWideSpace) == 0) return (length = 3), true;
  return false;
}

// Narrows [from, to) past the white space at both ends.
void Trim(const std::string& text, std::size_t& from, std::size_t& to) {
  std::size_t length = 0;
  while (StartsWithSpace(text, from, to, length)) from += length;
  while (EndsWithSpace(text, from, to, length)) to -= length;
}

}  // namespace

std::string PastedPath(const std::string& typed) {
  std::size_t from = 0, to = typed.size();
  Trim(typed, from, to);
  if (to - from >= 2 && typed[from] == '"' && typed[to - 1] == '"') {
    ++from;
    --to;
    Trim(typed, from, to);
  }
  return typed.substr(from, to - from);
}
