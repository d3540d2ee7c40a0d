// The replacement applied to one file's text, line by line: the same bytes as
// cutting the text at each LF and passing every line piece (the line with its
// LF, or the last unterminated line) through ReplaceAllCopy on its own, but
// found by one search over the whole text, so that lines without a match cost
// nothing and nothing is allocated per line.
//
// Why one search over the whole text finds exactly the per-line matches:
//  - An LF is never a lead byte, so the byte after an LF is a character start
//    however the characters before it fall: counting character starts on from
//    the end of the previous match (or the text's start) agrees with counting
//    them afresh at every line start.
//  - A search string holding an LF anywhere but as its last byte never
//    matches, since no piece holds an LF before its end; one ending in LF can
//    only take its line's own LF. A search without LF never spans two lines.
//
// Text is Shift-JIS bytes with an explicit length. It should hold no NUL (the
// per-line procedure would stop at one; the run leaves such files alone).
// Search and replacement are already decoded (escapes applied).
#pragma once

#include <cstddef>
#include <string>

#include "DbcsSearch.h"

class LineReplacer {
 public:
  LineReplacer(std::string search, std::string replacement);

  // False when the search is empty or holds an LF before its last byte: then
  // nothing is ever replaced and a rewrite only normalises line ends.
  bool CanMatch() const { return canMatch_; }

  // True when a replacement changes the text: the strings differ. With no
  // replacement made, or only identical ones, the text is unchanged.
  bool ReplacementDiffers() const { return searcher_.Needle() != replacement_; }

  // Hands the rewritten text to emit(const char* p, std::size_t n) in order,
  // as runs of the original text and copies of the replacement (empty pieces
  // are not handed on). Returns the number of replacements made.
  template <class Emit>
  std::size_t Rewrite(const char* text, std::size_t length, Emit&& emit) const;

 private:
  DbcsSearcher searcher_;
  std::string replacement_;
  bool canMatch_ = false;
};

// The rewritten text in memory, for tests and tools. replacements, when not
// null, receives the number of replacements.
std::string RewriteText(const LineReplacer& replacer, const char* text, std::size_t length,
                        std::size_t* replacements = nullptr);

template <class Emit>
std::size_t LineReplacer::Rewrite(const char* text, std::size_t length, Emit&& emit) const {
  const char* const end = text + length;
  const char* p = text;  // a character start: the text's start or a match's end
  std::size_t count = 0;
  if (canMatch_) {
    const std::size_t a = searcher_.Needle().size();
    while (const char* hit = searcher_.Find(p, static_cast<std::size_t>(end - p))) {
      if (hit > p) emit(p, static_cast<std::size_t>(hit - p));
      if (!replacement_.empty()) emit(replacement_.data(), replacement_.size());
      p = hit + a;
      ++count;
    }
  }
  if (end > p) emit(p, static_cast<std::size_t>(end - p));
  return count;
}
