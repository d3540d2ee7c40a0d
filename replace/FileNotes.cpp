// The notes of one file. The encoding note is the encoding rule's
// (charset/Encoding.h), learned while the file was read.
#include "replace/FileNotes.h"

#include <cstring>

#include "charset/Encoding.h"
#include "textfile/TextFile.h"
#include "textfile/Utf16Text.h"

bool LooksLikeUtf8(const char* bytes, std::size_t n) {
  const FileEncoding encoding = DetectEncoding(bytes, n);
  return encoding == FileEncoding::Utf8 || encoding == FileEncoding::Utf8Bom;
}

// memchr from one CR (or LF) to the next: a file of LF lines holds no CR and
// gives its first bit at its first line end, so the notes of a large file
// cost a fast scan, not a loop over its bytes.
unsigned FormChangesOf(const char* bytes, std::size_t n) {
  unsigned changes = 0;
  if (const void* marker = std::memchr(bytes, 0x1A, n)) {
    changes |= kEndMarkerCut;
    n = static_cast<std::size_t>(static_cast<const char*>(marker) - bytes);
  }
  const char* const end = bytes + n;
  for (const char* p = bytes; p < end; ++p) {
    p = static_cast<const char*>(std::memchr(p, '\n', static_cast<std::size_t>(end - p)));
    if (!p) break;
    if (p == bytes || p[-1] != '\r') {
      changes |= kLineEndsMadeCrLf;
      break;
    }
  }
  for (const char* p = bytes; p < end; ++p) {
    p = static_cast<const char*>(std::memchr(p, '\r', static_cast<std::size_t>(end - p)));
    if (!p) break;
    if (p + 1 == end || p[1] != '\n') {
      changes |= kLoneCrDropped;
      break;
    }
  }
  return changes;
}

unsigned FormChangesOfUtf16(const char* bytes, std::size_t n, bool bigEndian) {
  unsigned changes = 0;
  bool prevCr = false;
  for (std::size_t i = 0; i + 1 < n; i += 2) {
    const unsigned u = Utf16Unit(bytes, i, bigEndian);
    if (u == 0x1A) {
      changes |= kEndMarkerCut;
      break;
    }
    if (u == '\n' && !prevCr) changes |= kLineEndsMadeCrLf;
    if (prevCr && u != '\n') changes |= kLoneCrDropped;
    prevCr = u == '\r';
  }
  return prevCr ? changes | kLoneCrDropped : changes;
}

bool HoldsNul(const TextFileContents& read) {
  // A file in text form keeps no copy: its text holds all its bytes but CRs.
  return read.original
             ? std::memchr(read.original.get(), '\0', read.originalSize) != nullptr
             : std::memchr(read.text.get(), '\0', static_cast<std::size_t>(read.length)) != nullptr;
}
