// UTF-16 units as bytes that every sequence of units has, the form of the
// paths on Windows (textfile/PathText.h): UTF-8, except that a lone
// surrogate, which a UTF-16 name may hold, is written as its own three-byte
// sequence (the WTF-8 form), so that any units come back exactly. Written
// out by hand, the same on every platform, so that the tests run it
// natively as well and no system converter replaces anything.
#pragma once

#include <cstddef>
#include <string>

// UTF-16 units in that form. Surrogate pairs become four-byte UTF-8; a lone
// surrogate its three-byte form. Never fails.
std::string Wtf8FromUtf16(const char16_t* units, std::size_t count);

// Bytes in that form back to UTF-16 units. False, with out untouched, when
// they are not well-formed (a byte that starts or continues no sequence, a
// cut sequence, an over-long form, a value past U+10FFFF, or a pair of
// surrogates written as two three-byte forms, which has a four-byte form).
bool Wtf8ToUtf16(const std::string& bytes, std::u16string& out);
