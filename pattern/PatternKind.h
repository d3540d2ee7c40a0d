// The kind of text a regular expression is compiled for: the encoding of its
// bytes and what a line end is in them, which also says what an LF of a
// replacement is written as.
//  - Text: text in memory whose line end is an LF.
//  - FileCrLf: a file's bytes in text form, whose line end is CR LF; an LF
//    of a replacement is written as CR LF.
//  - Kept: a file's bytes with its line ends kept, where CR LF, LF and a
//    lone CR are each a line end; an LF of a replacement is written as
//    keptLineEnd, the file's own line end in its encoding's bytes.
#pragma once

#include <string>

#include "charset/Encoding.h"

enum class PatternLineEnds { Text, FileCrLf, Kept };

struct PatternKind {
  FileEncoding encoding = FileEncoding::ShiftJis;
  PatternLineEnds lineEnds = PatternLineEnds::Text;
  std::string keptLineEnd;  // with Kept: e.g. "\r\n", or "\r\0\n\0" for UTF-16 LE
};
