// A literal character of a regular expression under the match options, as
// pattern text for Oniguruma (UTF-8, the Perl syntax): the character and
// every one the options take as the same (CharacterFold.h), so that a
// pattern matches as a literal search with the same options does.
//
// A half-width kana and the mark that composes with it are one character
// where width is ignored (ｶﾞ is ガ), so a pattern's ｶ or ﾞ must not match half
// of one: ｶ is written ｶ(?!ﾞ), ﾞ is written (?<![ｦｳｶ-ﾄﾊ-ﾎﾜ])ﾞ; a pair is an
// alternative of its own, ガ being (?:ガ|ｶﾞ). Whole words are the pattern's
// matches checked as a literal search's are (MatchAcceptance.h).
#pragma once

#include <string>

#include "engine/MatchOptions.h"

// How a pattern compiled under the options folds the case of letters.
enum class PatternCaseFold {
  AsWritten,     // as written: no case option
  AsciiLetters,  // ONIG_OPTION_IGNORECASE with ONIG_OPTION_IGNORECASE_IS_ASCII: A..Z and
                 // a..z, wherever the pattern names them (a class, a range [a-f], a
                 // back reference), and no other letter (never the Kelvin sign, never ß
                 // and ss, which Oniguruma's own Unicode fold would take as the same)
};

// AsciiLetters when case is ignored; the other case pairs (Ａ ａ, Α α, Д д)
// are written out by PatternCharacter.
PatternCaseFold PatternCaseFoldFor(const MatchOptions& options);

// The pattern text of character (one code point, or where width is
// ignored a half-width kana and the mark that composes with it) under the
// options, for a pattern compiled with PatternCaseFoldFor's fold:
// - the character alone, an ASCII one that is not a letter or a digit
//   escaped (\. \[ \\ \ ): when nothing else is the same (東, or a under case
//   alone, which the fold takes);
// - a class of the characters: [aＡａ] (a, A left to the fold), [アあ];
// - a group of alternatives where a member is a pair or must not be half of
//   one: (?:[ガが]|ｶﾞ), (?:カ|ｶ(?!ﾞ)), (?:゛|(?<![ｦｳｶ-ﾄﾊ-ﾎﾜ])ﾞ).
// Empty for an empty character.
std::string PatternCharacter(const std::u32string& character, const MatchOptions& options);
