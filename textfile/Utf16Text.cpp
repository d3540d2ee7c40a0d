// The text rules over UTF-16 units (see Utf16Text.h): byte by byte would
// take the high half of a unit such as U+0A0D for an LF and a CR.
#include "textfile/Utf16Text.h"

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
