// The escape notation of the search and replacement fields, decoded in one
// pass from the left: \\ is one backslash, \n an LF, \t a TAB. A pair is
// taken from the left, so \\n stays a backslash and an n. Every other byte,
// a CR included, stays as typed: no byte stands in for another on the way.
#include "engine/DecodeEscapes.h"

#include "engine/CharacterRule.h"

namespace {

// The byte that a backslash followed by c stands for, or 0 when the pair is
// no escape.
char Escaped(char c) {
  switch (c) {
    case '\\': return '\\';
    case 'n': return '\n';
    case 't': return '\t';
    default: return '\0';
  }
}

// Decodes in place; with shiftJis a lead byte takes the byte after it.
void Decode(char* buffer, bool shiftJis) {
  if (!buffer) return;
  const char* r = buffer;  // a character start of the typed text
  char* w = buffer;        // never ahead of r: the text only shrinks
  while (*r != '\0') {
    if (shiftJis && IsLeadByte(*r) && r[1] != '\0') {  // a two-byte character, copied whole
      *w++ = *r++;
      *w++ = *r++;
    } else if (*r == '\\' && r[1] != '\0' && Escaped(r[1]) != '\0') {
      *w++ = Escaped(r[1]);
      r += 2;
    } else {
      *w++ = *r++;
    }
  }
  *w = '\0';
}

// Decodes a copy of typed, up to its first NUL (as an edit control's text).
std::string DecodeCopy(const std::string& typed, bool shiftJis) {
  std::string buffer = typed.substr(0, typed.find('\0'));
  Decode(&buffer[0], shiftJis);
  buffer.resize(std::char_traits<char>::length(buffer.c_str()));
  return buffer;
}

}  // namespace

void DecodeEscapes(char* buffer) { Decode(buffer, true); }

std::string DecodeEscapes(const std::string& typed) { return DecodeCopy(typed, true); }

std::string DecodeEscapesUtf8(const std::string& typed) { return DecodeCopy(typed, false); }
