// What both platforms' conversions share: the escape of a byte that does
// not convert, and where a character ends.
#include <cstdio>

#include "CharacterRule.h"
#include "ShiftJis.h"

std::string EscapedBytes(const char* bytes, std::size_t n) {
  std::string out;
  for (std::size_t i = 0; i < n; ++i) {
    char text[8];
    std::snprintf(text, sizeof text, "\\x%02X", static_cast<unsigned char>(bytes[i]));
    out += text;
  }
  return out;
}

std::size_t CharacterBytes(const char* bytes, std::size_t n) {
  return IsLeadByte(bytes[0]) && n >= 2 ? 2 : 1;
}
