// The kinds of characters that whole-word matching tells apart: a match is
// a whole word when the character before it is not of its first
// character's kind and the character after it not of its last one's. Other
// characters (punctuation, spaces, line ends, symbols, bytes that are no
// character, the start and the end of the text) never join a word.
#pragma once

enum class WordKind {
  Other,
  Letter,    // Latin, Greek and Cyrillic letters, digits and _ of either width
  Hiragana,  // ぁ..ゟ with ゝゞ
  Katakana,  // ァ..ヿ of either width, with ー ｰ, ヽヾ, ゛゜ ﾞﾟ and ㇰ..ㇿ
  Kanji,     // the ideographs (CJK unified, extensions and compatibility), with 々 〆 〇 〻
};

// The kind of code point c.
WordKind WordKindOf(char32_t c);

// Whether a character of kind a next to one of kind b makes one word.
inline bool JoinsWord(WordKind a, WordKind b) { return a == b && a != WordKind::Other; }
