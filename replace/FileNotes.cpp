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

FileNotes NotesOf(const char* bytes, std::size_t n, bool inTextForm, bool textChanged,
                  bool looksLikeUtf8) {
  FileNotes notes;
  notes.textChanged = textChanged;
  if (!inTextForm) notes.formChanges = FormChangesOf(bytes, n);
  notes.looksLikeUtf8 = looksLikeUtf8;
  return notes;
}
