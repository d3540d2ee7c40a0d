// The kinds of WordKind.h by ranges of code points.
#include "charset/WordKind.h"

namespace {

bool In(char32_t c, char32_t first, char32_t last) { return c >= first && c <= last; }

bool IsLetter(char32_t c) {
  return In(c, '0', '9') || In(c, 'A', 'Z') || In(c, 'a', 'z') || c == '_' ||      // ASCII
         In(c, 0xFF10, 0xFF19) || In(c, 0xFF21, 0xFF3A) || In(c, 0xFF41, 0xFF5A) || c == 0xFF3F ||  // full width
         In(c, 0x00C0, 0x00D6) || In(c, 0x00D8, 0x00F6) || In(c, 0x00F8, 0x024F) ||  // Latin-1, Extended A, B
         In(c, 0x1E00, 0x1EFF) ||                                                  // Latin Extended Additional
         c == 0x0386 || In(c, 0x0388, 0x03FF) ||                                    // Greek and Coptic
         In(c, 0x0400, 0x0481) || In(c, 0x048A, 0x052F);                             // Cyrillic, no signs
}

}  // namespace

WordKind WordKindOf(char32_t c) {
  if (c < 0x80) return IsLetter(c) ? WordKind::Letter : WordKind::Other;
  if (In(c, 0x3041, 0x3096) || In(c, 0x309D, 0x309F)) return WordKind::Hiragana;
  if (In(c, 0x30A1, 0x30FA) || In(c, 0x30FC, 0x30FF) || In(c, 0x309B, 0x309C) || In(c, 0x31F0, 0x31FF) ||
      In(c, 0xFF66, 0xFF9F))
    return WordKind::Katakana;
  if (In(c, 0x4E00, 0x9FFF) || In(c, 0x3400, 0x4DBF) || In(c, 0xF900, 0xFAFF) || In(c, 0x20000, 0x3FFFF) ||
      In(c, 0x3005, 0x3007) || c == 0x303B)
    return WordKind::Kanji;
  return IsLetter(c) ? WordKind::Letter : WordKind::Other;
}
