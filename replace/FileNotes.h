// What a run would do to one file's bytes besides the count, and a note on
// its encoding that never changes what the run does. Shown by the preview
// and by the command-line tool; filled in by the rewrite of each file.
//
// Bytes are a file's bytes as read (or its text, for a file in text form:
// the text then holds every byte but the CRs, which play no part in the
// note). Nothing here allocates or reads a file.
#pragma once

#include <cstddef>

struct TextFileContents;

// Why the text form changes a file's bytes (bits of FileNotes::formChanges).
enum FormChange : unsigned {
  kLineEndsMadeCrLf = 1,  // an LF without a CR before it gets one
  kLoneCrDropped = 2,     // a CR not followed by an LF disappears
  kEndMarkerCut = 4,      // a 0x1A ends the text: it and what follows are dropped
};

struct FileNotes {
  bool textChanged = false;  // replacements change the text (not only identical ones)
  unsigned formChanges = 0;  // FormChange bits; 0 for a file in text form
  // The encoding note: a file read as Shift-JIS that LooksLikeUtf8; never
  // for one read as UTF-8 or UTF-16.
  bool looksLikeUtf8 = false;
};

// The encoding note, "probably UTF-8": the encoding rule (EncodingOf in
// charset/Encoding.h) tells UTF-8, with or without its byte order mark:
// the bytes start with EF BB BF, or every byte of 0x80 and above belongs to
// a well-formed UTF-8 sequence and there is at least one such sequence.
// ASCII alone gets no note. A short Shift-JIS text can pass by chance (ﾂｱ
// is C2 B1, a well-formed pair).
bool LooksLikeUtf8(const char* bytes, std::size_t n);

// The FormChange bits of the file bytes [bytes, bytes + n): 0 exactly when
// IsInTextForm holds. Only the bytes before the first 0x1A count for the
// line ends: the rest is dropped anyway. A CR right before the 0x1A or at
// the very end is a lone CR.
unsigned FormChangesOf(const char* bytes, std::size_t n);
// The same over the units of UTF-16 bytes (n even, the mark set apart).
unsigned FormChangesOfUtf16(const char* bytes, std::size_t n, bool bigEndian);

// True when the file holds a NUL byte anywhere, even after a 0x1A: then it
// is not text, and the run leaves it as it is. Needs a read that kept the
// original bytes (ReadTextFile with keepOriginal) when the file is not in
// text form.
bool HoldsNul(const TextFileContents& read);
