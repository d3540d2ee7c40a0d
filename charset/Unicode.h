// UTF-8, UTF-16 and code points, written out here so that every system
// converts alike. Strings of UTF-8 are std::string; UTF-16 is std::u16string
// of units, turned into the bytes of either order only at the end.
#pragma once

#include <cstddef>
#include <string>

// UTF-16's surrogates: a high one (D800..DBFF) followed by a low one
// (DC00..DFFF) is one code point beyond U+FFFF; either alone is no
// character, though a UTF-16 name may hold one.
inline bool IsHighSurrogate(char32_t u) { return u >= 0xD800 && u <= 0xDBFF; }
inline bool IsLowSurrogate(char32_t u) { return u >= 0xDC00 && u <= 0xDFFF; }
inline char32_t CodePointOfPair(char32_t high, char32_t low) {
  return 0x10000 + ((high - 0xD800) << 10) + (low - 0xDC00);
}

// The code point at utf8[i] and the index after it; false (i unchanged)
// when no well-formed sequence starts there.
bool NextCodePoint(const std::string& utf8, std::size_t& i, char32_t& c);

// Appends c (at most U+10FFFF) as UTF-8; a surrogate in its three-byte
// form (the path form keeps lone ones so).
void AppendUtf8(char32_t c, std::string& out);

// Well-formed UTF-8 as UTF-16 units; false, with out untouched, for any
// other bytes.
bool Utf8ToUtf16(const std::string& utf8, std::u16string& out);

// The bytes of UTF-16 units in little or big endian order.
std::string Utf16Bytes(const std::u16string& units, bool bigEndian);

// UTF-16 bytes (n even) of either order as UTF-8. A lone surrogate, which
// has no UTF-8 form, is written as its two bytes in the \xNN form, so
// nothing is lost from sight.
std::string Utf16BytesToUtf8(const char* bytes, std::size_t n, bool bigEndian);
