// A search cut into its characters and each widened to its equivalents
// (see SearchUnits.h).
#include "charset/SearchUnits.h"

#include <utility>

#include "charset/CharacterFold.h"
#include "charset/Unicode.h"

namespace {

// Whether some way of a unit is a half-width kana alone and some way of the
// next a half-width mark alone that composes with it.
bool MeetInsideOne(const std::vector<std::u32string>& unit, const std::vector<std::u32string>& next) {
  // The first character of a search has no unit before it: unit is then empty and the answer is
  // false. A way of two code points is a whole pair already, so only ways of one are tried.
  for (const std::u32string& base : unit)
    for (const std::u32string& mark : next)
      if (base.size() == 1 && mark.size() == 1 && HalfWidthComposed(base[0], mark[0]) != 0) return true;
  return false;
}

}  // namespace

bool OptionCharacters(const std::string& text, const MatchOptions& options, std::vector<std::u32string>& out) {
  // Collected apart from out, so that a fault late in text leaves the caller's vector as it was.
  std::vector<std::u32string> characters;
  for (std::size_t i = 0; i < text.size();) {
    char32_t c;
    if (!NextCodePoint(text, i, c)) return false;
    // A mark joins only a character that is still one code point: in ｶﾞﾞ the first ﾞ joins ｶ, and
    // the second finds a pair there and becomes a character of its own.
    if (options.ignoreWidth && !characters.empty() && characters.back().size() == 1 &&
        HalfWidthComposed(characters.back()[0], c) != 0)
      characters.back() += c;
    else
      characters.push_back(std::u32string(1, c));
  }
  out = std::move(characters);
  return true;
}

bool SearchUnitsOf(const std::string& search, const MatchOptions& options, SearchUnits& out) {
  std::vector<std::u32string> characters;
  if (!OptionCharacters(search, options, characters)) return false;
  SearchUnits made;
  made.check.options = options;
  // Counts characters, not code points: ｶﾞ is one where width is ignored and two otherwise.
  made.check.units = characters.size();
  std::vector<std::u32string> previous;
  for (const std::u32string& character : characters) {
    const std::vector<std::u32string> same = EquivalentCharacters(character, options);
    // Compared before previous moves on. In カﾞ the ways of カ include ｶ, which composes with the ﾞ
    // of the next unit, so the flag is set.
    if (options.ignoreWidth && MeetInsideOne(previous, same)) made.check.splitInside = true;
    std::vector<std::string> ways;
    for (const std::u32string& s : same) {
      std::string utf8;
      // A way that is a pair becomes one string of both code points, ｶﾞ being six bytes.
      for (const char32_t c : s) AppendUtf8(c, utf8);
      ways.push_back(std::move(utf8));
    }
    made.units.push_back(std::move(ways));
    previous = same;
  }
  out = std::move(made);
  return true;
}

bool FoldedSearchKey(const std::string& search, const MatchOptions& options, std::u32string& key) {
  std::vector<std::u32string> characters;
  if (!OptionCharacters(search, options, characters)) return false;
  std::u32string folded;
  // Folded by whole characters, since a pair has to reach FoldedCharacter as one to share a key
  // with its composed form.
  for (const std::u32string& character : characters) folded += FoldedCharacter(character, options);
  key = std::move(folded);
  return true;
}
