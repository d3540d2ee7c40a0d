// Code page 932 (Shift-JIS as Windows defines it) and UTF-16, converted by
// the system (Windows only).
//
// Code page 932 text is bytes owned by the caller; UTF-16 is std::wstring.
// Nothing here ever substitutes '?' or a look-alike for a character: a
// character goes to code page 932 only when it has an exact code, the one
// that converts back to it (no best-fit: a yen sign does not become a
// backslash, a wave dash does not become a full-width tilde).
#pragma once

#include <string>

// Code page 932 bytes to UTF-16, for showing. A lone lead byte or an
// unassigned pair shows as the code page's default character, which is
// fine for display only: the bytes themselves are kept by whoever owns them.
std::wstring WidenCp932(const std::string& cp932);

// UTF-16 to code page 932, character by character (a surrogate pair is one
// character). True, with out holding the bytes, when every character has an
// exact code. Otherwise false with out untouched, and *refused (when given)
// is the first character without one as a code point (a lone surrogate as
// itself). Empty text converts to empty bytes.
bool NarrowToCp932(const std::wstring& wide, std::string& out, char32_t* refused = nullptr);
