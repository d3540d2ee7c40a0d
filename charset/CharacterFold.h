// Which characters the match options take as the same, on Unicode code
// points, whatever a file is written in. Each option is a partition of the
// characters; options that combine are the coarser partition (ｱ is あ only
// when both width and kana are ignored).
//
// - Case: the simple one-to-one pairs of ASCII, full-width Latin, Greek and
//   Coptic (U+0370..03FF) and Cyrillic (U+0400..052F): an upper-case letter
//   whose lower case maps back to it. So ß stands alone (never ss), the
//   Kelvin sign is not k, final ς is not σ, İ is not i.
// - Width: ASCII and its full-width forms (U+FF01..FF5E, the ideographic
//   space U+3000 for the space), the other full-width and half-width forms
//   of U+FF5F..FFEE but Hangul (⦅ ￠ ￥ ￨ ...), half-width katakana and its
//   punctuation (｡｢｣､･ｦ..ﾝ) and the full-width ones, ﾞ and ゛ (U+309B), ﾟ
//   and ゜ (U+309C). A half-width kana and the mark that composes with it
//   (ｶﾞ, ﾊﾟ, ｳﾞ, ﾜﾞ) is one character, the composed one (ガ, パ, ヴ, ヷ).
// - Kana: hiragana ぁ..ゖ (U+3041..3096) and katakana ァ..ヶ (U+30A1..30F6).
//   ー, ゝゞ, ヽヾ, 々 and ヷ..ヺ stay themselves.
//
// A character here is a u32string of one code point, or of two: a half-width
// kana and a half-width mark that composes with it, a pair that only width
// makes one character (without it they are two).
#pragma once

#include <string>
#include <vector>

#include "engine/MatchOptions.h"

// The half-width voicing marks: ﾞ (voiced) and ﾟ (semi-voiced).
constexpr char32_t kHalfWidthVoiced = 0xFF9E;
constexpr char32_t kHalfWidthSemiVoiced = 0xFF9F;

// The full-width character that the half-width kana base and the half-width
// mark compose into (ｶ ﾞ: ガ), or 0 when they do not compose (ｱ ﾞ, ｶ ﾟ, or
// mark not a half-width mark).
char32_t HalfWidthComposed(char32_t base, char32_t mark);

// The character's representative under the options: two characters are the
// same exactly when their representatives are. A pair that does not
// compose, or one given without width ignored, is represented by its first
// code point's (the caller segments only when width is ignored).
char32_t FoldedCharacter(const std::u32string& character, const MatchOptions& options);

// Every character the same as character under the options, character itself
// first, the others in the order of their code points (a pair after its
// first code point's place). At most four: ａ is ａ, A, a, Ａ. A pair that
// does not compose, or any pair without width ignored, is itself alone; an
// empty character gives an empty list.
std::vector<std::u32string> EquivalentCharacters(const std::u32string& character, const MatchOptions& options);
