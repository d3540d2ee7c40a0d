// What a regular expression searches in one text: its characters as UTF-8
// with every line end as one LF, and the way back from a place in it to the
// text's own bytes. Every encoding is searched through this one form, so a
// pattern means the same code points in every file.
//
// The text's bytes are read by the rule of its kind (PatternKind.h):
//  - Shift-JIS (code page 932): a lead byte forms one character with the
//    byte after it (engine/CharacterRule.h), except before a CR or an LF,
//    where it is a character of its own: malformed bytes never take a line
//    end into a character. A character that code page 932 holds under two
//    or three codes reads as the one code point of each.
//  - UTF-8: a well-formed sequence is its code point; UTF-16 either order:
//    a unit or a surrogate pair.
//  - Bytes that are no character (a lone lead byte, an unassigned code, a
//    malformed sequence, a lone surrogate, an odd last byte) read as U+FFFD,
//    each as one character, so no match begins or ends inside them.
//  - Line ends, by the kind's mode: as text, only an LF is one; in a file's
//    bytes in text form, CR LF is one (a lone CR or LF is itself); with kept
//    line ends, CR LF, LF and a lone CR are each one. Each reads as one LF.
// A byte order mark that begins the bytes of a marked encoding (UTF-8 with
// its mark, UTF-16) stands outside the searched text.
//
// A UTF-8 text that is well-formed and needs no line end read differently
// is searched in its own bytes, with no copy; any other is read into a copy,
// with a place of the way back every kStride bytes of it (a few per cent of
// its size).
#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "pattern/PatternKind.h"

// The character at p (p < end) by kind's rule: its code point in c (a line
// end as an LF, no character as U+FFFD); returns the bytes it takes.
std::size_t NextCharacter(const PatternKind& kind, const unsigned char* p, const unsigned char* end,
                          char32_t& c);

class SearchedText {
 public:
  static constexpr std::size_t kStride = 256;

  // bytes[0, size) must outlive this value (it may be searched in place).
  SearchedText(const char* bytes, std::size_t size, const PatternKind& kind);
  SearchedText(const SearchedText&) = delete;
  SearchedText& operator=(const SearchedText&) = delete;

  const char* Begin() const { return utf8_; }
  std::size_t Size() const { return utf8Size_; }
  // True when the text ends with a line end: no match begins after it.
  bool EndsWithLineEnd() const { return utf8Size_ > 0 && utf8_[utf8Size_ - 1] == '\n'; }
  // True when the searched bytes are the text's own (no copy).
  bool InPlace() const { return identity_; }

  // The offset in the given bytes of the character that begins at offset at
  // of the searched text (at == Size(): the bytes' end). Asked in increasing
  // order it walks on from the last answer; else from the place before.
  std::size_t OriginalOffset(std::size_t at) const;

  // Where the searched text begins in the given bytes (after a mark).
  std::size_t MarkLength() const { return mark_; }

 private:
  struct Place {
    std::size_t searched, original;  // a character start in both
  };

  // A place of the way back for the character at p, about to be read into
  // the copy, when one is due.
  void PlaceIfDue(const unsigned char* p);
  // Reads Shift-JIS p[0, end - p) into the copy, with its places; returns end.
  const unsigned char* ReadShiftJis(const unsigned char* p, const unsigned char* end);
  // Appends p[0, q - p), bytes that are their own UTF-8, with the places due in them.
  void CopyRun(const unsigned char* p, const unsigned char* q);

  PatternKind kind_;
  const unsigned char* bytes_;
  std::size_t size_;
  std::size_t mark_ = 0;
  std::string copy_;
  const char* utf8_ = nullptr;
  std::size_t utf8Size_ = 0;
  bool identity_ = false;
  std::vector<Place> places_;  // places_[i]: the first character start at or after i * kStride
  mutable Place last_{0, 0};
};
