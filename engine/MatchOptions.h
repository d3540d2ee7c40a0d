// What a search takes as the same text: the four match options, each off by
// default. With all four off a search matches its own bytes only, as it
// always has. They belong to the search, not to the file: a file in any
// encoding is matched with the same equivalences (charset/CharacterFold.h
// says which characters are the same, charset/MatchAcceptance.h where a
// match may stand).
#pragma once

struct MatchOptions {
  bool ignoreCase = false;   // A and a, Ａ and ａ, Α and α, Д and д: simple one-to-one pairs
  bool ignoreWidth = false;  // A and Ａ, the space and the ideographic one, ｶ and カ, ｶﾞ and ガ
  bool ignoreKana = false;   // ぁ..ゖ and ァ..ヶ
  bool wholeWord = false;    // no word character of the match's kind right before or after it

  // Whether some character stands for others than itself.
  bool Folds() const { return ignoreCase || ignoreWidth || ignoreKana; }
  // Whether every option is off: a match is its own bytes, anywhere.
  bool None() const { return !Folds() && !wholeWord; }

  friend bool operator==(const MatchOptions& a, const MatchOptions& b) {
    return a.ignoreCase == b.ignoreCase && a.ignoreWidth == b.ignoreWidth && a.ignoreKana == b.ignoreKana &&
           a.wholeWord == b.wholeWord;
  }
  friend bool operator!=(const MatchOptions& a, const MatchOptions& b) { return !(a == b); }
};
