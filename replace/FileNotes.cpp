// The notes of one file: the UTF-8 test walks the bytes once, skipping
// ASCII eight bytes at a time, and stops at the first ill-formed sequence
// (the first Shift-JIS character, in the usual file).
#include "replace/FileNotes.h"

#include <cstdint>
#include <cstring>

#include "textfile/TextFile.h"

namespace {

bool InRange(unsigned char c, unsigned char low, unsigned char high) {
  return c >= low && c <= high;
}

// The length of the well-formed UTF-8 sequence at b[0, n) whose first byte
// is 0x80 or above, or 0 when there is none (the Unicode table of
// well-formed byte sequences, row by row).
std::size_t SequenceLength(const unsigned char* b, std::size_t n) {
  const unsigned char c = b[0];
  std::size_t length = 0;
  unsigned char low = 0x80, high = 0xBF;  // the range of the second byte
  if (InRange(c, 0xC2, 0xDF)) {
    length = 2;
  } else if (InRange(c, 0xE0, 0xEF)) {
    length = 3;
    if (c == 0xE0) low = 0xA0;   // no overlong forms
    if (c == 0xED) high = 0x9F;  // no surrogates
  } else if (InRange(c, 0xF0, 0xF4)) {
    length = 4;
    if (c == 0xF0) low = 0x90;   // no overlong forms
    if (c == 0xF4) high = 0x8F;  // nothing beyond U+10FFFF
  } else {
    return 0;  // a continuation byte, C0, C1 or F5..FF
  }
  if (n < length || !InRange(b[1], low, high)) return 0;
  for (std::size_t i = 2; i < length; ++i)
    if (!InRange(b[i], 0x80, 0xBF)) return 0;
  return length;
}

// The first byte at or after i that is 0x80 or above, or n.
std::size_t SkipAscii(const unsigned char* b, std::size_t i, std::size_t n) {
  for (; i + 8 <= n; i += 8) {
    std::uint64_t word;
    std::memcpy(&word, b + i, 8);
    if (word & 0x8080808080808080ull) break;
  }
  while (i < n && b[i] < 0x80) ++i;
  return i;
}

}  // namespace

bool LooksLikeUtf8(const char* bytes, std::size_t n) {
  const auto* b = reinterpret_cast<const unsigned char*>(bytes);
  if (n >= 3 && b[0] == 0xEF && b[1] == 0xBB && b[2] == 0xBF) return true;
  bool sequenceSeen = false;
  for (std::size_t i = SkipAscii(b, 0, n); i < n; i = SkipAscii(b, i, n)) {
    const std::size_t length = SequenceLength(b + i, n - i);
    if (length == 0) return false;
    sequenceSeen = true;
    i += length;
  }
  return sequenceSeen;
}

unsigned FormChangesOf(const char* bytes, std::size_t n) {
  unsigned changes = 0;
  if (const void* marker = std::memchr(bytes, 0x1A, n)) {
    changes |= kEndMarkerCut;
    n = static_cast<std::size_t>(static_cast<const char*>(marker) - bytes);
  }
  for (std::size_t i = 0; i < n; ++i) {
    if (bytes[i] == '\n' && (i == 0 || bytes[i - 1] != '\r')) changes |= kLineEndsMadeCrLf;
    if (bytes[i] == '\r' && (i + 1 == n || bytes[i + 1] != '\n')) changes |= kLoneCrDropped;
  }
  return changes;
}

bool HoldsNul(const TextFileContents& read) {
  // A file in text form keeps no copy: its text holds all its bytes but CRs.
  return read.original
             ? std::memchr(read.original.get(), '\0', read.originalSize) != nullptr
             : std::memchr(read.text.get(), '\0', static_cast<std::size_t>(read.length)) != nullptr;
}

FileNotes NotesOf(const char* bytes, std::size_t n, bool inTextForm, bool textChanged,
                  bool encodingNote) {
  FileNotes notes;
  notes.textChanged = textChanged;
  if (!inTextForm) notes.formChanges = FormChangesOf(bytes, n);
  notes.looksLikeUtf8 = encodingNote && LooksLikeUtf8(bytes, n);
  return notes;
}
