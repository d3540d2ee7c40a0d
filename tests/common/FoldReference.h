// The match options (case, width, kana, whole word) as a slow model over
// code points, for the tests to hold the search's units and the acceptance
// of a match against: the text cut into its characters, each character and
// the search's folded on both sides, compared at every character start.
// Written apart from the code under test, from the character charts: it
// shares nothing with it and includes none of its headers. It knows the
// characters the tests draw from; any other character is itself alone and
// of no word kind.
#pragma once

#include <cstddef>
#include <string>
#include <utility>
#include <vector>

namespace reference {

struct Folds {
  bool caseless = false, widthless = false, kanaless = false, word = false;
};

// Half-width katakana and punctuation beside the full-width ones.
inline const std::u32string& HalfWidthKana() {
  static const std::u32string s = U"｡｢｣､･ｦｧｨｩｪｫｬｭｮｯｰｱｲｳｴｵｶｷｸｹｺｻｼｽｾｿﾀﾁﾂﾃﾄﾅﾆﾇﾈﾉﾊﾋﾌﾍﾎﾏﾐﾑﾒﾓﾔﾕﾖﾗﾘﾙﾚﾛﾜﾝﾞﾟ";
  return s;
}
inline const std::u32string& FullWidthKana() {
  static const std::u32string s = U"。「」、・ヲァィゥェォャュョッーアイウエオカキクケコサシスセソタチツテトナニヌネノハヒフヘホマミムメモヤユヨラリルレロワン゛゜";
  return s;
}

// The half-width pairs that are one kana, as they are written and as the kana.
inline const std::vector<std::pair<std::u32string, char32_t>>& HalfWidthPairs() {
  static const std::vector<std::pair<std::u32string, char32_t>> pairs = [] {
    std::vector<std::pair<std::u32string, char32_t>> all;
    const std::u32string voicedBases = U"ｶｷｸｹｺｻｼｽｾｿﾀﾁﾂﾃﾄﾊﾋﾌﾍﾎｳﾜｦ";
    const std::u32string voiced = U"ガギグゲゴザジズゼゾダヂヅデドバビブベボヴヷヺ";
    for (std::size_t k = 0; k < voicedBases.size(); ++k) all.push_back({{voicedBases[k], U'ﾞ'}, voiced[k]});
    const std::u32string semiBases = U"ﾊﾋﾌﾍﾎ", semi = U"パピプペポ";
    for (std::size_t k = 0; k < semiBases.size(); ++k) all.push_back({{semiBases[k], U'ﾟ'}, semi[k]});
    return all;
  }();
  return pairs;
}

// The text's characters: code points, a half-width pair as one when width
// is ignored.
inline std::vector<std::u32string> CharactersOf(const std::u32string& text, const Folds& f) {
  std::vector<std::u32string> out;
  for (std::size_t i = 0; i < text.size(); ++i) {
    bool pair = false;
    if (f.widthless && i + 1 < text.size())
      for (const auto& p : HalfWidthPairs())
        if (p.first[0] == text[i] && p.first[1] == text[i + 1]) pair = true;
    out.push_back(text.substr(i, pair ? 2 : 1));
    if (pair) ++i;
  }
  return out;
}

inline char32_t WidthFolded(char32_t c) {
  if (c >= U'！' && c <= U'～') return c - U'！' + U'!';
  if (c == U'　') return U' ';
  const std::size_t at = HalfWidthKana().find(c);
  if (at != std::u32string::npos) return FullWidthKana()[at];
  const std::u32string wide = U"￠￡￢￣￤￥", narrow = U"¢£¬¯¦¥";
  if (wide.find(c) != std::u32string::npos) return narrow[wide.find(c)];
  return c;
}

// Lower case by the charts: ASCII, full-width Latin, Greek Α..Ω (no
// capital final sigma), Cyrillic А..Я and Ѐ..Џ.
inline char32_t CaseFolded(char32_t c) {
  if ((c >= U'A' && c <= U'Z') || (c >= U'Ａ' && c <= U'Ｚ')) return c + 32;
  if (c >= U'Α' && c <= U'Ω' && c != 0x03A2) return c + 32;
  if (c >= U'А' && c <= U'Я') return c + 32;
  if (c >= 0x0400 && c <= 0x040F) return c + 80;
  return c;
}

// The character as the options see it.
inline char32_t Folded(const std::u32string& character, const Folds& f) {
  char32_t c = character[0];
  if (f.widthless) {
    for (const auto& p : HalfWidthPairs())
      if (p.first == character) c = p.second;
    if (character.size() == 1) c = WidthFolded(c);
  }
  if (f.kanaless && c >= U'ァ' && c <= U'ヶ') c = c - U'ァ' + U'ぁ';
  if (f.caseless) c = CaseFolded(c);
  return c;
}

// Word kinds: 1 letters, digits and _ of either width (with Greek and
// Cyrillic), 2 hiragana, 3 katakana of either width with ー and the marks,
// 4 kanji with 々; 0 for anything else, which never joins a word.
inline int WordKind(char32_t c) {
  auto in = [c](char32_t a, char32_t b) { return c >= a && c <= b; };
  if (in('a', 'z') || in('A', 'Z') || in('0', '9') || c == '_' || in(U'ａ', U'ｚ') || in(U'Ａ', U'Ｚ') ||
      in(U'０', U'９') || c == U'＿' || in(U'Α', U'ω') || in(U'Ѐ', U'џ') || c == U'ß')
    return 1;
  if (in(U'ぁ', U'ゖ') || c == U'ゝ' || c == U'ゞ') return 2;
  if (in(U'ァ', U'ヺ') || in(U'ー', U'ヾ') || in(U'ｦ', U'ﾟ') || c == U'゛' || c == U'゜') return 3;
  if (in(0x4E00, 0x9FFF) || c == U'々') return 4;
  return 0;
}

// Every match of search in text, as (first character, characters) over
// CharactersOf(text): at every character start the search's characters
// compared folded; with whole words, the characters before and after of
// another kind (or none) than the first and the last matched.
inline std::vector<std::pair<std::size_t, std::size_t>> FoldedMatches(const std::u32string& text,
                                                                      const std::u32string& search,
                                                                      const Folds& f) {
  const std::vector<std::u32string> t = CharactersOf(text, f), s = CharactersOf(search, f);
  std::vector<std::pair<std::size_t, std::size_t>> out;
  if (s.empty()) return out;
  auto joins = [](const std::u32string& a, const std::u32string& b) {
    return WordKind(a[0]) != 0 && WordKind(a[0]) == WordKind(b[0]);
  };
  for (std::size_t i = 0; i + s.size() <= t.size(); ++i) {
    bool same = true;
    for (std::size_t j = 0; j < s.size() && same; ++j) same = Folded(t[i + j], f) == Folded(s[j], f);
    if (!same) continue;
    const std::size_t last = i + s.size() - 1;
    if (f.word && ((i > 0 && joins(t[i - 1], t[i])) || (last + 1 < t.size() && joins(t[last + 1], t[last]))))
      continue;
    out.push_back({i, s.size()});
  }
  return out;
}

}  // namespace reference
