// What both platforms' command-line text shares: the escape of a byte that
// does not convert, where a character ends, and the problem of a character
// Shift-JIS cannot hold.
#include "cli/CommandLineText.h"

#include <cstdio>

#include "engine/CharacterRule.h"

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

std::string NotInShiftJis(char32_t c) {
  char text[64];
  std::snprintf(text, sizeof text, "holds U+%04lX, which Shift-JIS cannot hold",
                static_cast<unsigned long>(c));
  return text;
}
