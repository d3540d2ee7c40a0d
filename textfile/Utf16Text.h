// The text rules of TextRules.h over the 16-bit units of a UTF-16 file
// (its byte order mark already set apart): a CR unit not followed by an LF
// unit is dropped, nothing from the first 0x1A unit on is text, and each LF
// unit is written as CR LF. Units are read in the order the file's mark
// names (bigEndian). The text itself is made in the file's buffer by
// TextInPlace (TextUnits::Utf16Le, Utf16Be).
#pragma once

#include <cstddef>

#include "textfile/TextRules.h"

// The unit at bytes[i, i + 2).
inline unsigned Utf16Unit(const char* bytes, std::size_t i, bool bigEndian) {
  const auto* b = reinterpret_cast<const unsigned char*>(bytes) + i;
  return bigEndian ? (b[0] << 8) | b[1] : (b[1] << 8) | b[0];
}

// As ClassifyFileBytes, over units: a U+0000 unit, or an odd byte left
// over, makes the bytes not text.
FileForm ClassifyUtf16Bytes(const char* bytes, std::size_t n, bool bigEndian);

// As PutFileBytesOfText, over units (n even): a CR unit goes before each LF unit.
template <class Put>
void PutFileBytesOfUtf16(const char* text, std::size_t n, bool bigEndian, Put&& put) {
  static const char kCrLittle[2] = {'\r', '\0'}, kCrBig[2] = {'\0', '\r'};
  const char* run = text;  // not handed on yet
  for (std::size_t i = 0; i + 1 < n; i += 2) {
    if (Utf16Unit(text, i, bigEndian) != '\n') continue;
    if (text + i > run) put(run, static_cast<std::size_t>(text + i - run));
    put(bigEndian ? kCrBig : kCrLittle, 2);
    run = text + i;
  }
  if (text + n > run) put(run, static_cast<std::size_t>(text + n - run));
}
