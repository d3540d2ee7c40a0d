// A search under the match options as units: each unit is one character of
// the search with every character the options take as the same
// (CharacterFold.h), as UTF-8, so that a literal search is a needle of
// choices (engine/NeedleForms.h, AppendChoice). Matching the units one after
// another finds every match and a few that the text's characters refuse:
// those MatchAcceptance.h checks, as MatchCheck says.
//
// Where width is ignored, a half-width kana and the mark that composes with
// it are one character of the search (ｶﾞ: ｶﾞ, ガ) and of the text: a unit
// must not match half of one (ｶ in ｶﾞ, ﾞ in ｶﾞ), which the bytes matched
// cannot show by themselves.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "engine/MatchOptions.h"

// What a match of the units must also satisfy, with the text around it.
struct MatchCheck {
  MatchOptions options;
  std::size_t units = 0;     // the number of the search's characters
  bool splitInside = false;  // two units next to each other can match the two halves of one
                             // character of the text (カﾞ matches ｶﾞ so)

  // Whether some match of the units can be refused: with width ignored or
  // whole words asked. Otherwise every match of the units is one.
  bool Needed() const { return options.ignoreWidth || options.wholeWord; }
};

struct SearchUnits {
  // By the search's characters: the character as typed, then the others
  // the same under the options (one to four, of one to six bytes; none the
  // beginning of another). No units: the search is empty.
  std::vector<std::vector<std::string>> units;
  MatchCheck check;
};

// The units of search (UTF-8) under options; false, out untouched, when
// search is no well-formed UTF-8. With every option off each unit is its
// character alone.
bool SearchUnitsOf(const std::string& search, const MatchOptions& options, SearchUnits& out);

// The search as the options see it, a representative per character
// (FoldedCharacter): two searches match the same texts exactly when their
// keys are equal (a list refuses the second as a duplicate). False, key
// untouched, when search is no well-formed UTF-8.
bool FoldedSearchKey(const std::string& search, const MatchOptions& options, std::u32string& key);

// The characters of a text as the options see them: code points, a
// half-width kana with the mark that composes with it as one where width
// is ignored. False when text is no well-formed UTF-8.
bool OptionCharacters(const std::string& text, const MatchOptions& options, std::vector<std::u32string>& out);
