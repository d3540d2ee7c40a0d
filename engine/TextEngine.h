// The text engine: double-byte-aware search, replace-all and escape decoding.
//
// Text is 8-bit Shift-JIS (code page 932) bytes, read by the character rule
// of CharacterRule.h: a lead byte (0x81..0x9F, 0xE0..0xFC) forms one
// character with the byte after it, whatever that byte is; every other byte,
// half-width katakana included, is a character of its own. A match may begin
// only at a character start, counted from the position the caller hands in,
// so the 0x5C in 0x95 0x5C (表) is never a backslash.
//
// The NUL-terminated functions accept null pointers (they then do nothing,
// or return null or a copy) and report no errors. The length-taking forms
// are the same rules over explicit lengths, for callers that hold lengths.
#pragma once

#include <cstddef>
#include <memory>
#include <string>

// First match of needle in text that begins at a character start, or null.
// An empty text has no match, even for an empty needle; an empty needle
// matches at the first byte of any non-empty text. Only the start of a
// match is bound to a character start: a needle ending in a lead byte can
// match the first byte of a two-byte character. Never reads past the NUL.
const char* DbcsStrStr(const char* text, const char* needle);
char* DbcsStrStr(char* text, const char* needle);

// The same over explicit lengths; text may hold any bytes, NUL included.
const char* DbcsFind(const char* text, std::size_t length, const char* needle,
                     std::size_t needleLength);

// Replaces every match of search in buffer by replacement, leftmost first,
// without overlap, resuming right after each match; replaced text is never
// searched again. Works in place and never writes past the buffer's NUL: a
// replacement that would make the text longer is refused (the buffer is left
// unchanged and the result is false). Null pointers or an empty search
// string change nothing (result true).
bool ReplaceAllInPlace(char* buffer, const char* search, const char* replacement);

// A new string holding text with every match of search replaced (same rules
// as ReplaceAllInPlace). Null text gives null. A null search or replacement,
// an empty search string or no match gives a copy of text. The result is
// allocated once, at its final size.
std::unique_ptr<char[]> ReplaceAllCopy(const char* text, const char* search,
                                       const char* replacement);

// Decodes the escape notation in place, in one pass from the left: \\ to a
// backslash, \n to LF, \t to TAB, an escape recognised only at a character
// start (a lead byte takes the byte after it, backslash or not). Pairs are
// taken from the left (\\n is a backslash and an n). Any other backslash
// sequence, and every other byte (a CR included), stays as typed. Never
// lengthens the text; null does nothing.
void DecodeEscapes(char* buffer);

// The same on a copy: typed up to its first NUL (where an edit control's
// text would end), decoded.
std::string DecodeEscapes(const std::string& typed);
// The same for UTF-8 text, where a backslash is never part of another
// character: every backslash may begin an escape.
std::string DecodeEscapesUtf8(const std::string& typed);
