#include "textfile/TextRules.h"

#include <cstring>

namespace {
// Bytes up to the first 0x1A, which ends the text.
std::size_t UntilEndMarker(const char* bytes, std::size_t n) {
  const void* marker = std::memchr(bytes, 0x1A, n);
  return marker ? static_cast<std::size_t>(static_cast<const char*>(marker) - bytes) : n;
}
}  // namespace

std::size_t TextLengthOfFileBytes(const char* bytes, std::size_t n) {
  const char* p = bytes;
  const char* end = bytes + UntilEndMarker(bytes, n);
  std::size_t length = 0;
  while (const void* cr = std::memchr(p, '\r', static_cast<std::size_t>(end - p))) {
    length += static_cast<std::size_t>(static_cast<const char*>(cr) - p);
    p = static_cast<const char*>(cr) + 1;
  }
  return length + static_cast<std::size_t>(end - p);
}

std::size_t TextFromFileBytes(const char* bytes, std::size_t n, char* out) {
  const char* p = bytes;
  const char* end = bytes + UntilEndMarker(bytes, n);
  char* w = out;
  while (const void* cr = std::memchr(p, '\r', static_cast<std::size_t>(end - p))) {
    const std::size_t run = static_cast<std::size_t>(static_cast<const char*>(cr) - p);
    std::memmove(w, p, run);  // w never passes p: the text only shrinks
    w += run;
    p = static_cast<const char*>(cr) + 1;
  }
  const std::size_t rest = static_cast<std::size_t>(end - p);
  std::memmove(w, p, rest);
  return static_cast<std::size_t>(w - out) + rest;
}

void AppendFileBytesOfText(const char* text, std::size_t n, std::string& out) {
  PutFileBytesOfText(text, n, [&out](const char* p, std::size_t k) { out.append(p, k); });
}
