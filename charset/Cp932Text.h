// Code page 932 (Shift-JIS as Windows defines it) and UTF-8, for the pair
// of a run: code page 932 named explicitly, never the system's code page.
// A character goes to code page 932 only when it has an exact code, the one
// that converts back to it; nothing is replaced by '?' or a look-alike.
//
// Some characters have two or three codes (the NEC and IBM extensions: 纊
// ED40 and FA5C, ∵ 81E6 and 879A, ￢ 81CA, EEF9 and FA54): each decodes to
// the same character, and a character encodes to one of them.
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
