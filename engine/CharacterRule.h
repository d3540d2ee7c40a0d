// The character rule of Shift-JIS (code page 932), written out here so that
// it is the same on every system: no code-page service is consulted. This is
// its one definition: the engine's searches, charset/'s conversions of code
// page 932 and the command line's escapes all read it here. Where a match
// may begin in the other encodings is said here too (CharacterStarts).
//
// A lead byte (0x81..0x9F, 0xE0..0xFC) forms one character with the byte
// after it, whatever that byte is. Every other byte is a character of its
// own: ASCII, half-width katakana and punctuation 0xA1..0xDF (ｱ, ｶﾅ, ｡),
// and the bytes 0x80, 0xA0, 0xFD..0xFF that the code page leaves single.
#pragma once

inline bool IsLeadByte(unsigned char c) {
  return (c >= 0x81 && c <= 0x9F) || (c >= 0xE0 && c <= 0xFC);
}

inline bool IsLeadByte(char c) { return IsLeadByte(static_cast<unsigned char>(c)); }

// True when position p of a text is a character start, counting from base,
// which must itself be a character start. A byte that is not a lead byte is
// followed by a character start (it is a character of its own or a second
// byte), so only the run of lead bytes right before p matters: inside it the
// bytes pair up from its first byte, and p is a start when that run (cut at
// base) has even length.
inline bool IsCharStart(const char* base, const char* p) {
  const char* q = p;
  while (q > base && IsLeadByte(q[-1])) --q;
  return ((p - q) & 1) == 0;
}

// Where a match may begin, by the encoding of the text searched.
enum class CharacterStarts {
  ShiftJis,    // at a character start by the rule above
  EveryByte,   // anywhere: UTF-8, where a well-formed needle begins only at a
               // character start (its first byte is never a continuation byte)
  EvenOffset,  // at an even distance from the start: UTF-16's units
};

// True when a match may begin at p, counting from base, a character start.
inline bool StartsCharacter(CharacterStarts rule, const char* base, const char* p) {
  switch (rule) {
    case CharacterStarts::ShiftJis: return IsCharStart(base, p);
    case CharacterStarts::EveryByte: return true;
    default: return ((p - base) & 1) == 0;
  }
}
