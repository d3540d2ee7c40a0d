// The tables of the three equivalences (see CharacterFold.h), written from
// the Unicode Character Database: the case pairs from its simple mappings
// (kept where the lower case's upper case is the letter again), the width
// forms from the <wide> and <narrow> decompositions of U+3000 and
// U+FF00..FFEF (ﾞﾟ taken to the spacing marks ゛゜ that Japanese text
// holds, not to the combining ones), the voiced kana from the canonical
// compositions with U+3099 and U+309A.
#include "charset/CharacterFold.h"

#include <algorithm>
#include <cstddef>

namespace {

// Upper-case letters first..last, every step-th, each with its lower case
// at the distance delta.
struct CaseRun {
  char32_t first, last;
  int step, delta;
};
constexpr CaseRun kCaseRuns[] = {
    {0x0041, 0x005A, 1, 32},   {0xFF21, 0xFF3A, 1, 32},  // A..Z, Ａ..Ｚ
    {0x0370, 0x0372, 2, 1},    {0x0376, 0x0376, 1, 1},    {0x037F, 0x037F, 1, 116}, {0x0386, 0x0386, 1, 38},
    {0x0388, 0x038A, 1, 37},   {0x038C, 0x038C, 1, 64},   {0x038E, 0x038F, 1, 63},  {0x0391, 0x03A1, 1, 32},
    {0x03A3, 0x03AB, 1, 32},   {0x03CF, 0x03CF, 1, 8},    {0x03D8, 0x03EE, 2, 1},   {0x03F7, 0x03F7, 1, 1},
    {0x03F9, 0x03F9, 1, -7},   {0x03FA, 0x03FA, 1, 1},    {0x03FD, 0x03FF, 1, -130},
    {0x0400, 0x040F, 1, 80},   {0x0410, 0x042F, 1, 32},   {0x0460, 0x0480, 2, 1},   {0x048A, 0x04BE, 2, 1},
    {0x04C0, 0x04C0, 1, 15},   {0x04C1, 0x04CD, 2, 1},    {0x04D0, 0x052E, 2, 1},
};

bool InRun(const CaseRun& r, char32_t c) {
  return c >= r.first && c <= r.last && (c - r.first) % static_cast<char32_t>(r.step) == 0;
}

// The lower case of an upper-case letter of a pair, else c.
char32_t LowerOfPair(char32_t c) {
  for (const CaseRun& r : kCaseRuns)
    if (InRun(r, c)) return static_cast<char32_t>(static_cast<long>(c) + r.delta);
  return c;
}

// The upper case of a lower-case letter of a pair, or 0.
char32_t UpperOfPair(char32_t c) {
  for (const CaseRun& r : kCaseRuns) {
    const char32_t upper = static_cast<char32_t>(static_cast<long>(c) - r.delta);
    if (InRun(r, upper)) return upper;
  }
  return 0;
}

// A full-width or half-width form and the character it stands for.
struct WidthForm {
  char32_t form, canonical;
};

// Half-width ｡ (U+FF61) to ﾟ (U+FF9F), as the characters they stand for.
constexpr char32_t kHalfWidthKatakana[] =
    U"。「」、・ヲァィゥェォャュョッーアイウエオカキクケコサシスセソタチツテトナニヌネノハヒフヘホマミムメモヤユヨラリルレロワン゛゜";

// Every width form, in the order of the forms.
const std::vector<WidthForm>& WidthForms() {
  static const std::vector<WidthForm> forms = [] {
    std::vector<WidthForm> all;
    all.push_back({0x3000, 0x0020});  // the ideographic space
    for (char32_t c = 0xFF01; c <= 0xFF5E; ++c) all.push_back({c, c - 0xFF01 + 0x21});
    all.push_back({0xFF5F, 0x2985});
    all.push_back({0xFF60, 0x2986});
    for (char32_t c = 0xFF61; c <= 0xFF9F; ++c) all.push_back({c, kHalfWidthKatakana[c - 0xFF61]});
    const char32_t wide[] = {0x00A2, 0x00A3, 0x00AC, 0x00AF, 0x00A6, 0x00A5, 0x20A9};  // ￠ .. ￦
    for (char32_t k = 0; k < 7; ++k) all.push_back({0xFFE0 + k, wide[k]});
    const char32_t narrow[] = {0x2502, 0x2190, 0x2191, 0x2192, 0x2193, 0x25A0, 0x25CB};  // ￨ .. ￮
    for (char32_t k = 0; k < 7; ++k) all.push_back({0xFFE8 + k, narrow[k]});
    return all;
  }();
  return forms;
}

// What c stands for when width is ignored: itself when it is no width form.
char32_t WidthCanonical(char32_t c) {
  const std::vector<WidthForm>& forms = WidthForms();
  const auto at = std::lower_bound(forms.begin(), forms.end(), c,
                                   [](const WidthForm& f, char32_t x) { return f.form < x; });
  return at != forms.end() && at->form == c ? at->canonical : c;
}

// Full-width kana that take the voicing marks, and what they make.
constexpr char32_t kVoicedBases[] = U"カキクケコサシスセソタチツテトハヒフヘホウワヲ";
constexpr char32_t kVoiced[] = U"ガギグゲゴザジズゼゾダヂヅデドバビブベボヴヷヺ";
constexpr char32_t kSemiVoicedBases[] = U"ハヒフヘホ";
constexpr char32_t kSemiVoiced[] = U"パピプペポ";

// The composition of a full-width kana with a mark's table, or 0.
char32_t Composed(char32_t full, const char32_t* bases, const char32_t* made) {
  for (std::size_t k = 0; bases[k] != 0; ++k)
    if (bases[k] == full) return made[k];
  return 0;
}

bool IsHalfWidthKana(char32_t c) { return c >= 0xFF66 && c <= 0xFF9D; }

bool IsComposingPair(const std::u32string& character) {
  return character.size() == 2 && HalfWidthComposed(character[0], character[1]) != 0;
}

// Appends each character that width folds into c, but c itself: its forms,
// and the half-width pairs that compose into it.
void AppendWidthForms(char32_t c, std::vector<std::u32string>& out) {
  for (const WidthForm& f : WidthForms())
    if (f.canonical == c) out.push_back(std::u32string(1, f.form));
  for (const WidthForm& f : WidthForms()) {
    if (!IsHalfWidthKana(f.form)) continue;
    for (const char32_t mark : {kHalfWidthVoiced, kHalfWidthSemiVoiced})
      if (HalfWidthComposed(f.form, mark) == c) out.push_back(std::u32string{f.form, mark});
  }
}

}  // namespace

char32_t HalfWidthComposed(char32_t base, char32_t mark) {
  if (!IsHalfWidthKana(base)) return 0;
  const char32_t full = WidthCanonical(base);
  if (mark == kHalfWidthVoiced) return Composed(full, kVoicedBases, kVoiced);
  if (mark == kHalfWidthSemiVoiced) return Composed(full, kSemiVoicedBases, kSemiVoiced);
  return 0;
}

char32_t FoldedCharacter(const std::u32string& character, const MatchOptions& options) {
  if (character.empty()) return 0;
  char32_t c = character[0];
  if (options.ignoreWidth) c = IsComposingPair(character) ? HalfWidthComposed(c, character[1]) : WidthCanonical(c);
  if (options.ignoreKana && c >= 0x30A1 && c <= 0x30F6) c -= 0x60;
  if (options.ignoreCase) c = LowerOfPair(c);
  return c;
}

std::vector<std::u32string> EquivalentCharacters(const std::u32string& character, const MatchOptions& options) {
  if (character.empty()) return {};
  if (character.size() > 2 || (character.size() == 2 && (!options.ignoreWidth || !IsComposingPair(character))))
    return {character};
  // The representative's sources, undoing the folds from the last one made.
  const char32_t folded = FoldedCharacter(character, options);
  std::vector<char32_t> sources{folded};
  if (options.ignoreCase)
    if (const char32_t upper = UpperOfPair(folded)) sources.push_back(upper);
  if (options.ignoreKana)
    for (std::size_t k = 0, n = sources.size(); k < n; ++k)
      if (sources[k] >= 0x3041 && sources[k] <= 0x3096) sources.push_back(sources[k] + 0x60);
  std::vector<std::u32string> others;
  for (const char32_t c : sources) {
    others.push_back(std::u32string(1, c));
    if (options.ignoreWidth) AppendWidthForms(c, others);
  }
  std::sort(others.begin(), others.end());
  others.erase(std::unique(others.begin(), others.end()), others.end());
  std::vector<std::u32string> same{character};
  for (const std::u32string& other : others)
    if (other != character && FoldedCharacter(other, options) == folded) same.push_back(other);
  return same;
}
