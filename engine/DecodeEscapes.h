// The escape notation of the search and replacement fields: \\ is one
// backslash, \n an LF, \t a TAB, decoded in one pass from the left, so that
// pairs are taken from the left (\\n is a backslash and an n). Any other
// backslash sequence, and every other byte (a CR included), stays as typed.
// Decoding never lengthens the text.
#pragma once

#include <string>

// Decodes Shift-JIS (code page 932) text in place: an escape is recognised
// only at a character start (a lead byte of CharacterRule.h takes the byte
// after it, backslash or not). Null does nothing.
void DecodeEscapes(char* buffer);

// The same on a copy: typed up to its first NUL (where an edit control's
// text would end), decoded.
std::string DecodeEscapes(const std::string& typed);

// The same for UTF-8 text, where a backslash is never part of another
// character: every backslash may begin an escape.
std::string DecodeEscapesUtf8(const std::string& typed);
