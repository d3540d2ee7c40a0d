// One character of code page 932, converted by the platform (iconv on
// POSIX, the system's converter on Windows): the primitives that
// Cp932Text.cpp builds the pair's conversions and the duplicate codes on.
#pragma once

#include <cstddef>
#include <string>

namespace cp932char {

// The character that bytes[0, n) (one byte, or a lead byte and its trail
// byte) is the code of; false when it is none.
bool Decode(const char* bytes, std::size_t n, char32_t& c);

// Appends the code of c to out; false when c has no exact code (one that
// decodes back to c).
bool Encode(char32_t c, std::string& out);

}  // namespace cp932char
