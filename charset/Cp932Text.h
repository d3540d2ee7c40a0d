// Code page 932 (Shift-JIS as Windows defines it) and Unicode: every
// conversion of the system from and to code page 932, named explicitly,
// never the system's code page. A character goes to code page 932 only when
// it has an exact code, the one that converts back to it; nothing is
// replaced by '?' or a look-alike (no best fit: a yen sign does not become
// a backslash, a wave dash does not become a full-width tilde). Where a
// character ends is the lead-byte rule of engine/CharacterRule.h.
//
// Some characters have two or three codes (the NEC and IBM extensions: 纊
// ED40 and FA5C, ∵ 81E6 and 879A, ￢ 81CA, EEF9 and FA54): each decodes to
// the same character, and a character encodes to one of them.
//
// The platform converts one character at a time (Cp932Character.h): iconv
// on POSIX (Cp932TextPosix.cpp), the system's converter on Windows
// (Cp932TextWin32.cpp), which also gives the UTF-16 forms below.
#pragma once

#include <string>
#include <vector>

// Code page 932 bytes as UTF-8; false, with out untouched, when some byte
// or pair of bytes is no character (a lone lead byte, an unassigned code).
bool Cp932ToUtf8(const std::string& cp932, std::string& utf8);

// Well-formed UTF-8 as code page 932; false, with out untouched, when some
// character has no exact code (*refused, when given, is the first such
// character) or the bytes are no UTF-8 (*refused is then 0xFFFD).
bool Utf8ToCp932(const std::string& utf8, std::string& out, char32_t* refused = nullptr);

// Every code of the character whose code is the two bytes lead, trail (the
// given one first), or just that one when it has no other.
std::vector<std::string> Cp932Codes(unsigned char lead, unsigned char trail);

#ifdef _WIN32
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
#endif
