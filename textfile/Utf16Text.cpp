// The text rules over UTF-16 units (see Utf16Text.h): byte by byte would
// take the high half of a unit such as U+0A0D for an LF and a CR.
#include "textfile/Utf16Text.h"

#include <cstring>

FileForm ClassifyUtf16Bytes(const char* bytes, std::size_t n, bool bigEndian) {
  if (n % 2 != 0) return FileForm::NotText;
  bool broken = false, prevCr = false;
  for (std::size_t i = 0; i < n; i += 2) {
    const unsigned u = Utf16Unit(bytes, i, bigEndian);
    if (u == 0) return FileForm::NotText;
    broken = broken || u == 0x1A || ((u == '\n') != prevCr);
    prevCr = u == '\r';
  }
  return broken || prevCr ? FileForm::OtherText : FileForm::TextForm;
}

std::size_t TextFromUtf16Bytes(const char* bytes, std::size_t n, bool bigEndian, char* out) {
  char* w = out;
  for (std::size_t i = 0; i + 1 < n; i += 2) {
    const unsigned u = Utf16Unit(bytes, i, bigEndian);
    if (u == 0x1A) break;
    if (u == '\r') continue;
    std::memmove(w, bytes + i, 2);  // w never passes bytes + i: the text only shrinks
    w += 2;
  }
  return static_cast<std::size_t>(w - out);
}
