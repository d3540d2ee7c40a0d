// Whether a match of a search's units (SearchUnits.h) in a file's bytes is
// a match under the options: what the bytes matched cannot show alone, read
// from the characters around and inside the match, in the file's own
// encoding (code page 932, UTF-8, UTF-16 of either order).
//
// - Width ignored: the match must not cut a half-width kana from the mark
//   that composes with it (ｶ of ｶﾞ, ﾞ of ｶﾞ, カﾞ over ｶﾞ), at either edge or
//   inside; the composed pair is one character.
// - Whole word: the character before the match is not of its first
//   character's kind, nor the one after it of its last one's (WordKind.h).
//   The start and the end of the bytes are no character.
// A byte or a pair of bytes that is no character (a lone lead byte, a lone
// surrogate, a broken UTF-8 sequence) is of no kind and composes with
// nothing.
#pragma once

#include <cstddef>

#include "charset/Encoding.h"
#include "charset/SearchUnits.h"

class MatchAcceptance {
 public:
  // For the matches in bytes[0, n), written in encoding, of one search or
  // of all the searches of a list; the bytes are only read, and must live
  // as long as this. A UTF-8 or UTF-16 mark at the start, if the bytes hold
  // it, is a character of no kind.
  MatchAcceptance(FileEncoding encoding, const char* bytes, std::size_t n);

  // Whether the match bytes[start, end) of a search's units, check being
  // that search's, is taken (never when it is empty or beyond the bytes):
  // start < end <= n, both character starts of the bytes (a match of the
  // units begins at one and ends at one). True at once when the check is
  // not Needed. In code page 932 the character before a start is found by
  // reading back to a byte that is known to start one; asked in the order
  // of their starts, whatever the search, the matches of a text are checked
  // in time proportional to its length, however long its runs of lead
  // bytes (a text of ＝, 81 81, is nothing else).
  bool Accepts(const MatchCheck& check, std::size_t start, std::size_t end);

 private:
  // A character of the bytes: its code point (kNone when it is none), and
  // where it starts and ends.
  struct Character {
    char32_t c;
    std::size_t start, end;
  };
  Character At(std::size_t p) const;
  // The character that ends at p > from, from being a character start.
  Character Before(std::size_t from, std::size_t p) const;
  std::size_t CountCharacters(std::size_t start, std::size_t end) const;

  FileEncoding encoding_;
  const unsigned char* bytes_;
  std::size_t n_;
  std::size_t syncedTo_ = 0;  // a character start: the last start asked
  std::size_t beforeAt_ = static_cast<std::size_t>(-1);  // the last start asked, and
  char32_t before_ = 0;                                   // the character before it
};

// The start of the code page 932 character that ends at p, in bytes whose
// position from < p is a character start (by engine/CharacterRule.h: the
// bytes after a run of lead bytes pair up from its first). It reads back
// only over the run of lead bytes before p - 1, and not past from. When p
// is no character start (a lead byte at p - 1 starts a character), p - 1.
std::size_t Cp932CharacterBefore(const char* bytes, std::size_t from, std::size_t p);
