// The byte rules of the text form, on memory, for the file functions and for
// tests that check them against other implementations.
#pragma once

#include <cstddef>
#include <string>

// Length of the text that the file bytes [bytes, bytes + n) read as: CRs not
// counted, nothing from the first 0x1A on.
std::size_t TextLengthOfFileBytes(const char* bytes, std::size_t n);

// Copies the text of the file bytes to out (which may be bytes itself: the
// text is never longer) and returns its length.
std::size_t TextFromFileBytes(const char* bytes, std::size_t n, char* out);

// True when reading bytes[0, n) as text and writing that text back gives the
// same bytes: no 0x1A, every LF preceded by a CR and every CR followed by an
// LF. The empty file is in text form. Bytes 0x80..0xFF play no part.
bool IsInTextForm(const char* bytes, std::size_t n);

// Appends the file bytes of text [text, text + n) to out: LF as CR LF.
void AppendFileBytesOfText(const char* text, std::size_t n, std::string& out);
