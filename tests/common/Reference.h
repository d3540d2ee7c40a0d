// The rules of the text engine, the text form of files and the line-by-line
// rewrite, transcribed literally and slowly so the tests and the fuzz targets
// can hold the fast code against them. Written apart from the code under
// test: nothing here is shared with it, and it includes none of its headers.
//
// Strings are std::string over explicit lengths; the end of the string plays
// the part of the terminator. Callers that model a NUL-terminated interface
// cut their strings at the first NUL first (fuzz::UpToNul).
#pragma once

#include <cstddef>
#include <string>
#include <vector>

namespace reference {

// The character rule of Shift-JIS: 0x81..0x9F and 0xE0..0xFC lead a two-byte
// character; every other byte (half-width katakana 0xA1..0xDF, 0x80, 0xA0,
// 0xFD..0xFF included) is a character of its own.
inline bool IsLeadByte(char c) {
  const unsigned char b = static_cast<unsigned char>(c);
  return (b >= 0x81 && b <= 0x9F) || (b >= 0xE0 && b <= 0xFC);
}

// The search walk, from a position taken as a character start: at the end
// there is no match (tested before comparing, so an empty text never
// matches); compare the needle byte by byte, failing past the end; else step
// one character, and stop when a lead byte is the last byte. -1: no match.
inline long FindFrom(const std::string& text, std::size_t start, const std::string& needle) {
  std::size_t pos = start;
  for (;;) {
    if (pos >= text.size()) return -1;
    std::size_t equal = 0;
    while (equal < needle.size() && pos + equal < text.size() &&
           text[pos + equal] == needle[equal])
      ++equal;
    if (equal == needle.size()) return static_cast<long>(pos);
    if (IsLeadByte(text[pos])) {
      if (pos + 1 >= text.size()) return -1;
      pos += 2;
    } else {
      pos += 1;
    }
  }
}

// The first match from the start of text.
inline long Find(const std::string& text, const std::string& needle) {
  return FindFrom(text, 0, needle);
}

struct Replaced {
  std::string text;
  std::size_t count = 0;
};

// Every match replaced, leftmost first, resuming right after each match with
// character stepping started afresh; inserted text is never searched. An
// empty search string replaces nothing (the engine's documented choice).
inline Replaced ReplaceAll(const std::string& text, const std::string& search,
                           const std::string& replacement) {
  Replaced result;
  if (search.empty()) {
    result.text = text;
    return result;
  }
  std::size_t pos = 0;
  for (long hit; (hit = FindFrom(text, pos, search)) >= 0;) {
    result.text.append(text, pos, static_cast<std::size_t>(hit) - pos);
    result.text += replacement;
    pos = static_cast<std::size_t>(hit) + search.size();
    ++result.count;
  }
  result.text.append(text, pos, std::string::npos);
  return result;
}

// The escapes as four whole-string steps, the doubled backslash parked as
// CR: what the decoding gives for every typed text without a CR (a CR of
// the typed text would leave as a backslash here).
inline std::string DecodeEscapesFourSteps(const std::string& typed) {
  std::string s = ReplaceAll(typed, "\\\\", "\r").text;
  s = ReplaceAll(s, "\\n", "\n").text;
  s = ReplaceAll(s, "\\t", "\t").text;
  return ReplaceAll(s, "\r", "\\").text;
}

// The escapes read from the left, one character at a time: a lead byte and
// the byte after it are copied; a backslash followed by a backslash, n or t
// gives one backslash, LF or TAB; every other byte is copied, CR included.
inline std::string DecodeEscapes(const std::string& typed) {
  std::string out;
  for (std::size_t i = 0; i < typed.size();) {
    const char c = typed[i];
    const char next = i + 1 < typed.size() ? typed[i + 1] : '\0';
    if (IsLeadByte(c) && i + 1 < typed.size()) {
      out += c;
      out += next;
      i += 2;
    } else if (c == '\\' && (next == '\\' || next == 'n' || next == 't')) {
      out += next == 'n' ? '\n' : next == 't' ? '\t' : '\\';
      i += 2;
    } else {
      out += c;
      i += 1;
    }
  }
  return out;
}

// File bytes to text: every CR dropped, the first 0x1A ends the text.
inline std::string TextOfFileBytes(const std::string& bytes) {
  std::string text;
  for (char c : bytes) {
    if (c == '\r') continue;
    if (c == '\x1A') break;
    text += c;
  }
  return text;
}

// Text to file bytes: each LF written as CR LF, nothing else changed.
inline std::string FileBytesOfText(const std::string& text) {
  std::string bytes;
  for (char c : text) {
    if (c == '\n') bytes += '\r';
    bytes += c;
  }
  return bytes;
}

struct Pair {
  std::string search, replacement;
};

// How a text is cut into characters: Shift-JIS (a lead byte and the byte
// after it), every byte a character (UTF-8 as searched), or pairs of bytes
// (UTF-16's units).
enum class Characters { ShiftJis, Bytes, BytePairs };

// A list of pairs applied in one pass over the whole text (an LF is a byte
// like any other): at each character start try every pair; the longest
// search that matches there wins, the earlier pair among equals; write its
// replacement and go on after the match, character stepping started afresh;
// else step one character. Empty searches never match. counts, when not
// null, gets one count per pair.
inline Replaced ReplaceList(const std::string& text, const std::vector<Pair>& pairs,
                            std::vector<std::size_t>* counts = nullptr,
                            Characters characters = Characters::ShiftJis) {
  Replaced result;
  if (counts) counts->assign(pairs.size(), 0);
  std::size_t pos = 0;
  while (pos < text.size()) {
    long best = -1;
    for (std::size_t i = 0; i < pairs.size(); ++i) {
      const std::string& s = pairs[i].search;
      if (s.empty() || text.compare(pos, s.size(), s) != 0 || pos + s.size() > text.size()) continue;
      if (best < 0 || s.size() > pairs[static_cast<std::size_t>(best)].search.size())
        best = static_cast<long>(i);
    }
    if (best >= 0) {
      const Pair& pair = pairs[static_cast<std::size_t>(best)];
      result.text += pair.replacement;
      pos += pair.search.size();
      ++result.count;
      if (counts) ++(*counts)[static_cast<std::size_t>(best)];
      continue;
    }
    std::size_t step = IsLeadByte(text[pos]) && pos + 1 < text.size() ? 2 : 1;
    if (characters == Characters::Bytes) step = 1;
    if (characters == Characters::BytePairs) step = pos + 1 < text.size() ? 2 : 1;
    result.text.append(text, pos, step);
    pos += step;
  }
  return result;
}

// A search given place by place, each place a list of the ways it may be
// written (a character that a code page holds under several codes, a line
// end that is CR LF or LF; one way for any other character).
using Places = std::vector<std::vector<std::string>>;

// Every length of a match of places[k...] at text[pos...]: each way of
// place k that the text has there, followed by a match of the rest. All the
// ways are tried, however they begin one another.
inline void MatchLengthsFrom(const std::string& text, std::size_t pos, const Places& places, std::size_t k,
                             std::size_t matched, std::vector<std::size_t>* lengths) {
  if (k == places.size()) {
    lengths->push_back(matched);
    return;
  }
  for (const std::string& way : places[k])
    if (pos + way.size() <= text.size() && text.compare(pos, way.size(), way) == 0)
      MatchLengthsFrom(text, pos + way.size(), places, k + 1, matched + way.size(), lengths);
}

// ReplaceList with each search given by its places: at each character start
// every way of every search is tried; the longest match wins, the earlier
// search among equals (an empty search, of no places, never matches); the
// walk goes on after it, characters counted afresh; else one character.
inline Replaced ReplaceListOfPlaces(const std::string& text, const std::vector<Places>& searches,
                                    const std::vector<std::string>& replacements,
                                    std::vector<std::size_t>* counts = nullptr,
                                    Characters characters = Characters::ShiftJis) {
  Replaced result;
  if (counts) counts->assign(searches.size(), 0);
  std::size_t pos = 0;
  while (pos < text.size()) {
    long best = -1;
    std::size_t bestLength = 0;
    for (std::size_t i = 0; i < searches.size(); ++i) {
      if (searches[i].empty()) continue;
      std::vector<std::size_t> lengths;
      MatchLengthsFrom(text, pos, searches[i], 0, 0, &lengths);
      for (const std::size_t n : lengths)
        if (n > 0 && (best < 0 || n > bestLength)) {
          best = static_cast<long>(i);
          bestLength = n;
        }
    }
    if (best >= 0) {
      result.text += replacements[static_cast<std::size_t>(best)];
      pos += bestLength;
      ++result.count;
      if (counts) ++(*counts)[static_cast<std::size_t>(best)];
      continue;
    }
    std::size_t step = IsLeadByte(text[pos]) && pos + 1 < text.size() ? 2 : 1;
    if (characters == Characters::Bytes) step = 1;
    if (characters == Characters::BytePairs) step = pos + 1 < text.size() ? 2 : 1;
    result.text.append(text, pos, step);
    pos += step;
  }
  return result;
}

struct Rewritten {
  std::string text;
  std::size_t replacements = 0;
};

// The rewrite of a text, line by line: cut at each LF (a plain byte search);
// the line with its LF is one piece, replaced when the search string is not
// empty; the rest after the last LF is a piece without LF, written only when
// it is not empty.
inline Rewritten RewriteLines(const std::string& text, const std::string& search,
                              const std::string& replacement) {
  Rewritten out;
  std::size_t pos = 0;
  for (;;) {
    const std::size_t lf = text.find('\n', pos);
    const std::string piece =
        lf == std::string::npos ? text.substr(pos) : text.substr(pos, lf + 1 - pos);
    if (!piece.empty()) {
      Replaced replaced = search.empty() ? Replaced{piece, 0} : ReplaceAll(piece, search, replacement);
      out.text += replaced.text;
      out.replacements += replaced.count;
    }
    if (lf == std::string::npos) return out;
    pos = lf + 1;
  }
}

// The rewrite of a text by a run: line by line (RewriteLines), except that
// a search holding an LF before its last byte, which no line piece can
// hold, is searched in the whole text, across line ends: every match
// replaced (ReplaceAll).
inline Rewritten RewriteText(const std::string& text, const std::string& search,
                             const std::string& replacement) {
  const std::size_t lf = search.find('\n');
  if (lf == std::string::npos || lf + 1 == search.size())
    return RewriteLines(text, search, replacement);
  const Replaced replaced = ReplaceAll(text, search, replacement);
  return Rewritten{replaced.text, replaced.count};
}

// What a run does to a file's bytes with the typed pair: both strings
// decoded, the file read as text, rewritten (RewriteText) and written back;
// a file holding a NUL is left as it is. The typed strings must hold no NUL.
inline Rewritten FileAfterRun(const std::string& bytes, const std::string& typedSearch,
                              const std::string& typedReplacement) {
  if (bytes.find('\0') != std::string::npos) return Rewritten{bytes, 0};
  Rewritten r = RewriteText(TextOfFileBytes(bytes), DecodeEscapes(typedSearch),
                             DecodeEscapes(typedReplacement));
  r.text = FileBytesOfText(r.text);
  return r;
}

// UTF-16 files, after their mark: each two bytes one unit, read in the
// mark's byte order; an odd last byte is no unit.
inline std::u16string Utf16UnitsOfBytes(const std::string& bytes, bool bigEndian) {
  std::u16string units;
  for (std::size_t i = 0; i + 1 < bytes.size(); i += 2) {
    const unsigned char first = static_cast<unsigned char>(bytes[i]);
    const unsigned char second = static_cast<unsigned char>(bytes[i + 1]);
    units += static_cast<char16_t>(bigEndian ? first << 8 | second : second << 8 | first);
  }
  return units;
}

inline std::string BytesOfUtf16Units(const std::u16string& units, bool bigEndian) {
  std::string bytes;
  for (char16_t u : units) {
    const char high = static_cast<char>(u >> 8), low = static_cast<char>(u & 0xFF);
    bytes += bigEndian ? high : low;
    bytes += bigEndian ? low : high;
  }
  return bytes;
}

// The text rules over units: every CR unit dropped, the first 0x1A unit
// ends the text; written back, each LF unit as CR LF.
inline std::u16string TextOfUtf16Units(const std::u16string& units) {
  std::u16string text;
  for (char16_t u : units) {
    if (u == u'\r') continue;
    if (u == 0x1A) break;
    text += u;
  }
  return text;
}

inline std::u16string Utf16UnitsOfText(const std::u16string& text) {
  std::u16string units;
  for (char16_t u : text) {
    if (u == u'\n') units += u'\r';
    units += u;
  }
  return units;
}

// What a run does to a UTF-16 file (its mark, FF FE or FE FF, first) with
// a pair already in units: the text read over units, every match of the
// search in the whole text replaced leftmost first, at any unit (as
// RewriteText: line by line finds the same matches when the search's only
// LF is its last unit), written back after the mark. A NUL unit or an odd
// byte leaves the file as it is.
inline Rewritten Utf16FileAfterRun(const std::string& bytes, const std::u16string& search,
                                   const std::u16string& replacement) {
  const bool bigEndian = bytes.compare(0, 2, "\xFE\xFF") == 0;
  const std::u16string units = Utf16UnitsOfBytes(bytes.substr(2), bigEndian);
  if (bytes.size() % 2 != 0 || units.find(u'\0') != std::u16string::npos) return Rewritten{bytes, 0};
  const std::u16string text = TextOfUtf16Units(units);
  std::u16string out;
  std::size_t count = 0, pos = 0;
  while (!search.empty()) {
    const std::size_t hit = text.find(search, pos);
    if (hit == std::u16string::npos) break;
    out.append(text, pos, hit - pos);
    out += replacement;
    pos = hit + search.size();
    ++count;
  }
  out.append(text, pos, std::u16string::npos);
  return Rewritten{bytes.substr(0, 2) + BytesOfUtf16Units(Utf16UnitsOfText(out), bigEndian), count};
}

// File-name masks: * any run of characters, ? one character, every other
// character itself (ASCII letters folded when ignoreCase); *.* is every
// name. A character is a UTF-8 lead byte (0xC0 and above) with the
// continuation bytes after it, at most three, or any other single byte.
// Every way to cut the name is tried, the slow and obvious way.
inline std::vector<std::string> MaskCharacters(const std::string& text) {
  std::vector<std::string> characters;
  for (std::size_t i = 0; i < text.size();) {
    std::size_t n = 1;
    if (static_cast<unsigned char>(text[i]) >= 0xC0)
      while (n < 4 && i + n < text.size() && (static_cast<unsigned char>(text[i + n]) & 0xC0) == 0x80) ++n;
    characters.push_back(text.substr(i, n));
    i += n;
  }
  return characters;
}

inline bool SameMaskCharacter(const std::string& a, const std::string& b, bool ignoreCase) {
  if (a.size() != 1 || b.size() != 1 || !ignoreCase) return a == b;
  auto upper = [](char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 32) : c; };
  return upper(a[0]) == upper(b[0]);
}

inline bool MaskMatchesFrom(const std::vector<std::string>& mask, std::size_t m,
                            const std::vector<std::string>& name, std::size_t n, bool ignoreCase) {
  if (m == mask.size()) return n == name.size();
  if (mask[m] == "*") {
    for (std::size_t k = n; k <= name.size(); ++k)
      if (MaskMatchesFrom(mask, m + 1, name, k, ignoreCase)) return true;
    return false;
  }
  if (n == name.size()) return false;
  if (mask[m] != "?" && !SameMaskCharacter(mask[m], name[n], ignoreCase)) return false;
  return MaskMatchesFrom(mask, m + 1, name, n + 1, ignoreCase);
}

inline bool MaskMatches(const std::string& mask, const std::string& name, bool ignoreCase) {
  if (mask.empty()) return false;
  if (mask == "*.*") return true;
  return MaskMatchesFrom(MaskCharacters(mask), 0, MaskCharacters(name), 0, ignoreCase);
}

// UTF-8 read literally by the Unicode table of well-formed byte sequences:
// every byte of 0x80 and above belongs to a whole sequence (C2..DF and one
// continuation byte 80..BF; E0..EF and two, the first A0..BF after E0 and
// 80..9F after ED; F0..F4 and three, the first 90..BF after F0 and 80..8F
// after F4). *sawSequence: at least one such sequence (set only when the
// answer is true).
inline bool Utf8WellFormed(const std::string& s, bool* sawSequence) {
  *sawSequence = false;
  for (std::size_t i = 0; i < s.size();) {
    const unsigned c = static_cast<unsigned char>(s[i]);
    if (c < 0x80) {
      ++i;
      continue;
    }
    std::size_t length;
    unsigned low = 0x80, high = 0xBF;
    if (c >= 0xC2 && c <= 0xDF) {
      length = 2;
    } else if (c >= 0xE0 && c <= 0xEF) {
      length = 3;
      if (c == 0xE0) low = 0xA0;
      if (c == 0xED) high = 0x9F;
    } else if (c >= 0xF0 && c <= 0xF4) {
      length = 4;
      if (c == 0xF0) low = 0x90;
      if (c == 0xF4) high = 0x8F;
    } else {
      return false;
    }
    if (i + length > s.size()) return false;
    for (std::size_t k = 1; k < length; ++k) {
      const unsigned d = static_cast<unsigned char>(s[i + k]);
      if (d < (k == 1 ? low : 0x80) || d > (k == 1 ? high : 0xBF)) return false;
    }
    *sawSequence = true;
    i += length;
  }
  return true;
}

}  // namespace reference
