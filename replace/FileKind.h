// The kind of file a search is compiled for: what differs between two files
// that makes the same pairs different bytes to look for and to write.
//  - encoding: Shift-JIS, UTF-8 (with or without its mark: the same bytes
//    after it), UTF-16 in either byte order;
//  - line ends: as text (the text's LF, which a file in text form holds as
//    CR LF) or kept (a file rewritten over its own bytes whatever its line
//    ends, an LF of a search matching CR LF or LF, an LF of a replacement
//    written as the file's own line end, that of its first line).
#pragma once

#include "charset/Encoding.h"

enum class LineEnds { AsText, KeptCrLf, KeptLf, KeptCr };

struct FileKind {
  FileEncoding encoding = FileEncoding::ShiftJis;
  LineEnds lineEnds = LineEnds::AsText;
};

inline bool IsKept(LineEnds lineEnds) { return lineEnds != LineEnds::AsText; }

// The characters of a kept line end, which an LF of a replacement becomes
// (CR LF for AsText, as a file in text form holds its line ends).
inline const char* KeptLineEnd(LineEnds lineEnds) {
  return lineEnds == LineEnds::KeptLf ? "\n" : lineEnds == LineEnds::KeptCr ? "\r" : "\r\n";
}
