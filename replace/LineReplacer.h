// The replacement applied to one file's text: for a search with no LF, or
// one only at its end, the same bytes as cutting the text at each LF and
// passing every line piece (the line with its LF, or the last unterminated
// line) through ReplaceAllCopy on its own, but found by one search over the
// whole text (the engine's replace loop, ReplacePieces.h), so that lines
// without a match cost nothing and nothing is allocated per line. A search
// with an LF before its end (\n in the middle: a line break) matches across
// line ends, in the whole text; cut into lines it could never match.
//
// Why one search over the whole text finds exactly the per-line matches:
//  - An LF is never a lead byte, so the byte after an LF is a character start
//    however the characters before it fall: counting character starts on from
//    the end of the previous match (or the text's start) agrees with counting
//    them afresh at every line start.
//  - A search ending in LF can only take its line's own LF, and a search
//    without LF never spans two lines.
//
// The same rewrite also runs over the bytes of a file in text form (every LF
// preceded by a CR, every CR followed by an LF, no 0x1A), where a CR LF pair
// stands for the text's LF, and then hands out the new file bytes directly:
//  - A stretch of text without LF is the same bytes in the file, and each
//    LF is a CR LF there, so the search string with each LF written as CR LF
//    matches the file exactly where the search string matches the text: its
//    CRs all stand before its LFs, as in the file, so it cannot start or end
//    inside a pair.
//  - CR and LF are not lead bytes, so the run of lead bytes before any byte
//    is the same in both, and the CR of a pair is a character start exactly
//    when the text's LF is.
//  - A search string holding a CR never matches: the text has no CR.
//  - Untouched runs of the text are written as their file bytes, which is
//    what the file holds already; the replacement goes out in file form.
//
// The reasoning is written for Shift-JIS, the first constructor's text; in
// UTF-8 (every byte a start) and UTF-16 (even offsets, each CR and LF two
// bytes) the same holds, a search matching only where a character begins.
// Text has an explicit length. It should hold no NUL (the per-line
// procedure would stop at one; the run leaves such files alone). Search
// and replacement are already decoded (escapes applied), in the text's
// encoding.
#pragma once

#include <cstddef>
#include <string>

#include "engine/DbcsSearch.h"
#include "engine/ReplacePieces.h"

class LineReplacer {
 public:
  LineReplacer(std::string search, std::string replacement);
  // The same with the file forms given (the search with each LF as CR LF,
  // empty when it holds a CR, and the replacement likewise: in UTF-16 the
  // CR and LF are two bytes each) and where a match may begin.
  LineReplacer(std::string search, std::string replacement, std::string fileSearch,
               std::string fileReplacement, CharacterStarts starts);

  // False when the search is empty: then nothing is ever replaced and a
  // rewrite only normalises line ends.
  bool CanMatch() const { return canMatch_; }

  // True when a replacement changes the text: the strings differ. With no
  // replacement made, or only identical ones, the text is unchanged.
  bool ReplacementDiffers() const { return searcher_.Needle() != replacement_; }

  // Hands the rewritten text to emit(const char* p, std::size_t n) in order,
  // as runs of the original text and copies of the replacement (empty pieces
  // are not handed on). Returns the number of replacements made.
  template <class Emit>
  std::size_t Rewrite(const char* text, std::size_t length, Emit&& emit) const {
    if (canMatch_)
      return ReplaceAllPieces(searcher_, text, length, replacement_.data(), replacement_.size(), emit);
    if (length > 0) emit(text, length);
    return 0;
  }

  // Calls onMatch(const char* hit) for each match that Rewrite replaces, in
  // order; each covers SearchLength() bytes from hit. Returns their number.
  // An onMatch that returns bool stops the walk by returning false (the
  // match it was given is counted).
  template <class OnMatch>
  std::size_t ForEachMatch(const char* text, std::size_t length, OnMatch&& onMatch) const {
    std::size_t count = 0;
    if (canMatch_)
      searcher_.ForEachMatch(text, length, [&](const char* hit) {
        ++count;
        return CallAndGoOn(onMatch, hit);
      });
    return count;
  }
  std::size_t SearchLength() const { return searcher_.Needle().size(); }

  // The first match that RewriteFileBytes would replace, or null.
  const char* FirstFileBytesMatch(const char* bytes, std::size_t size) const {
    return fileCanMatch_ ? fileSearcher_.Find(bytes, size) : nullptr;
  }

  // The same rewrite over the bytes of a file in text form, handing out the
  // bytes of the new file: runs of the file's own bytes (pointers into
  // bytes) and the replacement in file form. Like a text, the bytes should
  // hold no NUL. Returns the number of replacements, as Rewrite of the
  // file's text would.
  template <class Emit>
  std::size_t RewriteFileBytes(const char* bytes, std::size_t size, Emit&& emit) const {
    if (fileCanMatch_)
      return ReplaceAllPieces(fileSearcher_, bytes, size, fileReplacement_.data(),
                              fileReplacement_.size(), emit);
    if (size > 0) emit(bytes, size);
    return 0;
  }

 private:
  DbcsSearcher searcher_;
  std::string replacement_;
  bool canMatch_ = false;
  DbcsSearcher fileSearcher_;    // the search string with each LF as CR LF
  std::string fileReplacement_;  // the replacement with each LF as CR LF
  bool fileCanMatch_ = false;
};
