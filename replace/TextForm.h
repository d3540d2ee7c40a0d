// Whether a file's bytes survive a rewrite of their own text unchanged.
#pragma once

#include <cstddef>

// True when reading bytes[0, n) as text and writing that text back gives the
// same bytes: no 0x1A, every LF preceded by a CR and every CR followed by an
// LF. The empty file is in text form. Bytes 0x80..0xFF play no part.
bool IsInTextForm(const char* bytes, std::size_t n);
