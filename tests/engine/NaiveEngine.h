// A literal, slow transcription of the double-byte rules, written apart from
// the engine so the two can be compared: walk character starts one by one,
// end test before comparison, resume right after a match.
#pragma once

#include <string>

namespace naive {

// Offset of the first match at a character start, or -1.
inline long Find(const std::string& text, const std::string& needle) {
  std::size_t pos = 0;
  for (;;) {
    if (pos >= text.size()) return -1;  // the terminator: no match
    if (text.compare(pos, needle.size(), needle) == 0 && pos + needle.size() <= text.size())
      return static_cast<long>(pos);
    // Shift-JIS lead bytes: 0x81..0x9F and 0xE0..0xFC; every other byte,
    // half-width katakana included, is a character of its own.
    const unsigned char c = static_cast<unsigned char>(text[pos]);
    const bool lead = (c >= 0x81 && c <= 0x9F) || (c >= 0xE0 && c <= 0xFC);
    if (lead && pos + 1 >= text.size()) return -1;  // a lead byte was the last byte
    pos += lead ? 2 : 1;
  }
}

inline std::string ReplaceAll(const std::string& text, const std::string& search,
                              const std::string& replacement) {
  if (search.empty()) return text;
  std::string out;
  std::size_t pos = 0;
  for (;;) {
    const long hit = Find(text.substr(pos), search);
    if (hit < 0) break;
    out += text.substr(pos, static_cast<std::size_t>(hit));
    out += replacement;
    pos += static_cast<std::size_t>(hit) + search.size();
  }
  return out + text.substr(pos);
}

inline std::string Decode(std::string s) {
  s = ReplaceAll(s, "\\\\", "\r");
  s = ReplaceAll(s, "\\n", "\n");
  s = ReplaceAll(s, "\\t", "\t");
  return ReplaceAll(s, "\r", "\\");
}

}  // namespace naive
