// How a replacement's characters are written in a kind of text: in its
// encoding, an LF as the kind's line end (an LF for text, CR LF for a file
// in text form, the file's own with kept line ends).
#pragma once

#include <string>

#include "pattern/PatternKind.h"

// Appends c as kind writes it; false (out untouched) when the encoding has
// no exact code for c (code page 932 lacks many characters).
bool AppendWritten(const PatternKind& kind, char32_t c, std::string& out);
