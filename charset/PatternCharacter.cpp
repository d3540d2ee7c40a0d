// A character's equivalents written as pattern text (see PatternCharacter.h).
#include "charset/PatternCharacter.h"

#include <algorithm>
#include <vector>

#include "charset/CharacterFold.h"
#include "charset/Unicode.h"

namespace {

constexpr char32_t kMarks[] = {kHalfWidthVoiced, kHalfWidthSemiVoiced};

bool IsAsciiLetter(char32_t c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); }

// The character as pattern text: ASCII other than letters and digits after
// a backslash, which makes any of them itself in a class and outside one.
std::string Escaped(char32_t c) {
  std::string out;
  const bool alphanumeric = IsAsciiLetter(c) || (c >= '0' && c <= '9');
  if (c >= 0x20 && c < 0x7F && !alphanumeric) out += '\\';
  AppendUtf8(c, out);
  return out;
}

// A class of code points, runs of three or more as ranges: [ｦｳｶ-ﾄﾊ-ﾎﾜ].
std::string ClassOf(const std::vector<char32_t>& sorted) {
  std::string out = "[";
  for (std::size_t k = 0; k < sorted.size();) {
    std::size_t run = k;
    while (run + 1 < sorted.size() && sorted[run + 1] == sorted[run] + 1) ++run;
    out += Escaped(sorted[k]);
    if (run >= k + 2) {
      out += '-';
      out += Escaped(sorted[run]);
      k = run + 1;
    } else {
      ++k;
    }
  }
  return out + "]";
}

// The half-width marks that compose with base, and the bases that compose with mark.
std::vector<char32_t> MarksOf(char32_t base) {
  std::vector<char32_t> marks;
  for (const char32_t mark : kMarks)
    if (HalfWidthComposed(base, mark) != 0) marks.push_back(mark);
  return marks;
}
std::vector<char32_t> BasesOf(char32_t mark) {
  std::vector<char32_t> bases;
  for (char32_t base = 0xFF66; base <= 0xFF9D; ++base)
    if (HalfWidthComposed(base, mark) != 0) bases.push_back(base);
  return bases;
}

// One code point, or a class of more than one.
std::string OneOf(const std::vector<char32_t>& c) { return c.size() == 1 ? Escaped(c[0]) : ClassOf(c); }

}  // namespace

PatternCaseFold PatternCaseFoldFor(const MatchOptions& options) {
  return options.ignoreCase ? PatternCaseFold::AsciiLetters : PatternCaseFold::AsWritten;
}

std::string PatternCharacter(const std::u32string& character, const MatchOptions& options) {
  if (character.empty()) return "";
  const bool engineFolds = PatternCaseFoldFor(options) == PatternCaseFold::AsciiLetters;
  std::vector<char32_t> singles;
  std::vector<std::string> alternatives;
  for (const std::u32string& same : EquivalentCharacters(character, options)) {
    const char32_t c = same[0];
    if (same.size() == 2) {
      alternatives.push_back(Escaped(c) + Escaped(same[1]));
    } else if (options.ignoreWidth && !MarksOf(c).empty()) {
      alternatives.push_back(Escaped(c) + "(?!" + OneOf(MarksOf(c)) + ")");
    } else if (options.ignoreWidth && !BasesOf(c).empty()) {
      alternatives.push_back("(?<!" + ClassOf(BasesOf(c)) + ")" + Escaped(c));
    } else if (!(engineFolds && IsAsciiLetter(c) &&
                 std::find(singles.begin(), singles.end(), c ^ 0x20) != singles.end())) {
      singles.push_back(c);  // a letter whose other case is there already is the engine's to fold
    }
  }
  std::string text;
  if (singles.size() == 1) {
    text = Escaped(singles[0]);
  } else if (singles.size() > 1) {
    text = "[";
    for (const char32_t c : singles) text += Escaped(c);
    text += "]";
  }
  if (alternatives.empty()) return text;
  std::string group = "(?:" + text;
  for (const std::string& a : alternatives) group += (group.size() > 3 ? "|" : "") + a;
  return group + ")";
}
