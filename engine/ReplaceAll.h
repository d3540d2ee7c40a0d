// Replace-all over NUL-terminated Shift-JIS (code page 932) text, read by
// the character rule of CharacterRule.h: a match may begin only at a
// character start, counted from the start of the text, so the 0x5C in
// 0x95 0x5C (表) is never a backslash. Matches are found as DbcsStrStr
// finds them (DbcsSearch.h), by the one replace loop of ReplacePieces.h.
//
// Null pointers are accepted (they then do nothing, or return null or a
// copy) and no errors are reported.
#pragma once

#include <memory>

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
