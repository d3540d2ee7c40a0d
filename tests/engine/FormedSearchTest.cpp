// Needles of several forms (a character of two or three codes, a line end
// written CR LF or LF) in the list search, against the literal reference
// that tries every way of every place: needles of few forms (each form in
// the automaton) and of many (keys, then settled a character at a time),
// under each rule of character starts, with texts built from the needles'
// own forms so that long partial matches and shifted repeats are common;
// both walks, the replace loop with counts, and the search on several
// threads in pieces of a few bytes.
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <random>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "engine/ListSearch.h"
#include "engine/NeedleForms.h"
#include "engine/ParallelListSearch.h"
#include "engine/ReplacePieces.h"
#include "tests/common/Reference.h"

namespace {

using Matches = std::vector<std::pair<long, std::size_t>>;

// The characters a rule's texts and needles are made of: places of one way
// and places of several.
struct Alphabet {
  CharacterStarts starts;
  reference::Characters characters;
  std::vector<std::string> singles;              // characters of one way
  std::vector<std::vector<std::string>> several;  // the sets of ways
  std::vector<std::string> junk;                  // bytes only the texts hold
  std::string halfCharacter;                      // a needle may end in it (a lead byte), or none
};

std::vector<Alphabet> Alphabets() {
  return {
      {CharacterStarts::ShiftJis, reference::Characters::ShiftJis,
       {"a", "b", "\\", "\xB1", "\x95\x5C", "\x81\x81"},
       // Ⅰ (NEC, IBM), ￢ (JIS, NEC-selected IBM, IBM), 纊, a line end.
       {{"\x87\x54", "\xFA\x4A"}, {"\x81\xCA", "\xEE\xF9", "\xFA\x54"}, {"\xED\x40", "\xFA\x5C"}, {"\n", "\r\n"}},
       {"\x95", "\r", "\n", "\x81"},
       "\x95"},
      {CharacterStarts::EveryByte, reference::Characters::Bytes,
       {"a", "b", "\xE3"},
       {{"\n", "\r\n"}, {"x", "y"}},
       {"\r", "\n", "\x81"},
       ""},
      {CharacterStarts::EvenOffset, reference::Characters::BytePairs,
       {std::string("a\0", 2), std::string("b\0", 2), std::string("\0a", 2)},
       {{std::string("\n\0", 2), std::string("\r\0\n\0", 4)}, {std::string("x\0", 2), std::string("y\0", 2)}},
       {std::string("\r\0", 2), std::string("\n\0", 2), std::string("\0", 1)},
       ""},
  };
}

// A needle both ways: for the searcher and for the reference.
struct Drawn {
  NeedleForms forms;
  reference::Places places;
};

void AddPlace(Drawn& d, const std::vector<std::string>& ways) {
  d.forms.AppendChoice(ways);
  d.places.push_back(ways);
}

// places places, about one in share of several ways; now and then half a
// character at the end, so that a match ends inside one of the text's and
// the characters after it are counted afresh.
Drawn DrawNeedle(std::mt19937& random, const Alphabet& a, std::size_t places, unsigned share) {
  Drawn d;
  for (std::size_t k = 0; k < places; ++k) {
    if (random() % share == 0) AddPlace(d, a.several[random() % a.several.size()]);
    else AddPlace(d, {a.singles[random() % a.singles.size()]});
  }
  if (!a.halfCharacter.empty() && random() % 6 == 0) AddPlace(d, {a.halfCharacter});
  return d;
}

// One form of a needle, each place in a way drawn.
std::string FormOf(std::mt19937& random, const reference::Places& places) {
  std::string s;
  for (const auto& ways : places) s += ways[random() % ways.size()];
  return s;
}

// A text of forms of the needles, cut short or changed at a place now and
// then, between characters and junk.
std::string DrawText(std::mt19937& random, const Alphabet& a, const std::vector<Drawn>& needles, std::size_t parts) {
  std::string text;
  for (std::size_t i = 0; i < parts; ++i) {
    switch (random() % 5) {
      case 0:
      case 1: {
        const reference::Places& p = needles[random() % needles.size()].places;
        std::string form = FormOf(random, p);
        if (random() % 3 == 0) form.resize(random() % (form.size() + 1));
        text += form;
        break;
      }
      case 2: text += a.junk[random() % a.junk.size()]; break;
      case 3: {
        const auto& ways = a.several[random() % a.several.size()];
        text += ways[random() % ways.size()];
        break;
      }
      default: text += a.singles[random() % a.singles.size()];
    }
  }
  return text;
}

Matches MatchesOf(const ListSearcher& searcher, const std::string& text, bool automatonOnly) {
  Matches found;
  auto take = [&](const char* hit, std::size_t needle) { found.emplace_back(hit - text.data(), needle); };
  if (automatonOnly) searcher.ForEachMatchByAutomaton(text.data(), text.size(), take);
  else searcher.ForEachMatch(text.data(), text.size(), take);
  return found;
}

std::string Hex(const std::string& s) {
  static const char* digits = "0123456789ABCDEF";
  std::string out;
  for (const char c : s) {
    out += digits[static_cast<unsigned char>(c) >> 4];
    out += digits[static_cast<unsigned char>(c) & 15];
    out += ' ';
  }
  return out;
}

std::string Describe(const std::vector<Drawn>& needles, const std::string& text) {
  std::string s = "text [" + Hex(text) + "] needles";
  for (const Drawn& d : needles) {
    s += " [";
    for (const auto& ways : d.places) {
      s += ways.size() > 1 ? "{" : "";
      for (const auto& w : ways) s += Hex(w) + (ways.size() > 1 ? "|" : "");
      s += ways.size() > 1 ? "}" : "";
    }
    s += "]";
  }
  return s;
}

// The replace loop (with counts) as the reference, both walks finding the
// same matches, each match as long as MatchLength says, and the search on
// several threads in pieces as the one walk.
void ExpectAsReference(const std::vector<Drawn>& needles, const std::string& text, const Alphabet& a,
                       std::mt19937& random) {
  const std::string what = Describe(needles, text);
  std::vector<NeedleForms> forms;
  std::vector<reference::Places> places;
  std::vector<std::string> replacements;
  for (std::size_t i = 0; i < needles.size(); ++i) {
    forms.push_back(needles[i].forms);
    places.push_back(needles[i].places);
    replacements.push_back("<" + std::to_string(i) + ">");
  }
  const ListSearcher searcher(forms, a.starts);
  std::vector<std::size_t> wantCounts;
  const reference::Replaced want =
      reference::ReplaceListOfPlaces(text, places, replacements, &wantCounts, a.characters);
  // In a block of exactly its size: a read past the text is caught by AddressSanitizer.
  std::unique_ptr<char[]> exact(new char[text.size() ? text.size() : 1]);
  if (!text.empty()) std::memcpy(exact.get(), text.data(), text.size());
  std::vector<std::size_t> counts(needles.size(), 0);
  std::string got;
  const std::size_t count = ReplaceListPieces(searcher, exact.get(), text.size(), replacements,
                                              [&got](const char* p, std::size_t n) { got.append(p, n); },
                                              counts.data());
  ASSERT_EQ(got, want.text) << what;
  ASSERT_EQ(count, want.count) << what;
  ASSERT_EQ(counts, wantCounts) << what;
  const Matches walked = MatchesOf(searcher, text, false);
  ASSERT_EQ(MatchesOf(searcher, text, true), walked) << what;
  ParallelListWalk::Plan plan;
  plan.pieceBytes = 1 + random() % 9;
  plan.workers = 1 + random() % 3;
  plan.leastHalf = 1 + random() % 4;
  if (!ParallelListWalk::Worthwhile(text.size(), plan)) return;
  Matches inPieces;
  ForEachListMatch(
      searcher, text.data(), text.size(),
      [&](const char* hit, std::size_t needle) { inPieces.emplace_back(hit - text.data(), needle); }, plan);
  ASSERT_EQ(inPieces, walked) << what << " in pieces of " << plan.pieceBytes;
  std::string made;
  ReplaceListPieces(searcher, exact.get(), text.size(), replacements,
                    [&made](const char* p, std::size_t n) { made.append(p, n); }, nullptr, plan);
  ASSERT_EQ(made, want.text) << what << " made in pieces of " << plan.pieceBytes;
}

// Lists of a few needles, of few forms and of thousands, over every rule.
TEST(FormedSearch, RandomListsAsTheReference) {
  std::mt19937 random(936);
  for (const Alphabet& a : Alphabets()) {
    for (int i = 0; i < 1500; ++i) {
      std::vector<Drawn> needles;
      const std::size_t count = 1 + random() % 4;
      for (std::size_t k = 0; k < count; ++k)
        needles.push_back(DrawNeedle(random, a, 1 + random() % 24, 1 + random() % 3));
      if (random() % 3 == 0)
        needles.insert(needles.begin() + random() % (needles.size() + 1), DrawNeedle(random, a, 1, 4));
      const std::string text = DrawText(random, a, needles, random() % 40);
      ExpectAsReference(needles, text, a, random);
      if (HasFatalFailure()) return;
    }
  }
}

// A needle of many forms that repeats itself (the same few places again
// and again), in texts of its forms repeated and broken off: the cursor's
// shifts to the needle's borders, where a later start takes up what an
// earlier one read.
TEST(FormedSearch, RepeatingNeedlesAsTheReference) {
  std::mt19937 random(17);
  for (const Alphabet& a : Alphabets()) {
    for (int i = 0; i < 600; ++i) {
      const Drawn unit = DrawNeedle(random, a, 1 + random() % 3, 2);
      Drawn d;
      const std::size_t times = 5 + random() % 12;
      for (std::size_t t = 0; t < times; ++t)
        for (const auto& ways : unit.places) AddPlace(d, ways);
      if (random() % 2) AddPlace(d, {a.singles[random() % a.singles.size()]});
      std::vector<Drawn> needles = {d};
      if (random() % 2) needles.push_back(DrawNeedle(random, a, 1 + random() % 3, 2));
      std::string text;
      for (std::size_t t = 0; t < times * (1 + random() % 3); ++t) {
        text += FormOf(random, unit.places);
        if (random() % 8 == 0) text += a.junk[random() % a.junk.size()];
      }
      ExpectAsReference(needles, text, a, random);
      if (HasFatalFailure()) return;
    }
  }
}

// Needles longer than the automaton lists (kMostListedBytes), of one form
// or of several, made of a short repeating part so that the text's copies
// of it, broken off anywhere, are long partial matches; beside a short
// needle of the same characters.
TEST(FormedSearch, LongNeedlesAsTheReference) {
  std::mt19937 random(4096);
  for (const Alphabet& a : Alphabets()) {
    for (int i = 0; i < 12; ++i) {
      const Drawn unit = DrawNeedle(random, a, 2 + random() % 4, i % 2 ? 3 : 1000);
      Drawn d;
      while (d.forms.Typed().size() <= ListSearcher::kMostListedBytes + random() % 3000)
        for (const auto& ways : unit.places) AddPlace(d, ways);
      if (random() % 2) AddPlace(d, {a.singles[random() % a.singles.size()]});
      const std::vector<Drawn> needles = {d, unit};
      std::string text;
      for (int part = 0; part < 4; ++part) {
        std::string form = FormOf(random, d.places);
        if (random() % 2) form.resize(random() % form.size());
        text += form + a.junk[random() % a.junk.size()];
      }
      ExpectAsReference(needles, text, a, random);
      if (HasFatalFailure()) return;
    }
  }
}

// Cases a walk meets rarely by chance: the LF of a CR LF taken as a start
// after the CR failed, a lone lead byte before a line end (a needle whose
// places are no characters), a needle ending in a lead byte, a needle of
// many forms beside another with one of its forms (the earlier wins), lone
// lead bytes that shift the characters under a needle, and a match ending
// inside a character that the needle's cursor had read whole (its reading
// begins again where the walk counts characters from).
TEST(FormedSearch, HardCasesAsTheReference) {
  const std::vector<std::string> lineEnd = {"\n", "\r\n"}, one = {"\x87\x54", "\xFA\x4A"};
  auto many = [&](std::size_t n) {
    Drawn d;
    for (std::size_t k = 0; k < n; ++k) AddPlace(d, lineEnd);
    return d;
  };
  Drawn numerals;
  for (int k = 0; k < 9; ++k) AddPlace(numerals, {std::string{'\x87', static_cast<char>(0x54 + k)},
                                                  std::string{'\xFA', static_cast<char>(0x4A + k)}});
  Drawn loneLead = many(6);
  loneLead.forms = NeedleForms();
  loneLead.places.clear();
  AddPlace(loneLead, {"\x95"});
  for (int k = 0; k < 6; ++k) AddPlace(loneLead, lineEnd);
  Drawn endsInLead = many(6);
  AddPlace(endsInLead, {"\x95"});
  // Line ends, b, the lead byte 95 with an LF, a line end, a; and b with
  // half a character.
  Drawn across;
  for (int k = 0; k < 4; ++k) AddPlace(across, lineEnd);
  AddPlace(across, {"b"});
  AddPlace(across, {"\x95\n"});
  AddPlace(across, lineEnd);
  AddPlace(across, {"a"});
  Drawn bLead;
  AddPlace(bLead, {"b"});
  AddPlace(bLead, {"\x95"});
  Drawn oneForm;
  for (int k = 0; k < 9; ++k) AddPlace(oneForm, {std::string{'\xFA', static_cast<char>(0x4A + k)}});
  std::string crlfs, mixed, numeralText;
  for (int k = 0; k < 40; ++k) crlfs += "\r\n";
  for (int k = 0; k < 40; ++k) mixed += k % 7 == 3 ? "\n" : "\r\n";
  for (int k = 0; k < 9; ++k) numeralText += k % 2 ? std::string{'\x87', static_cast<char>(0x54 + k)}
                                                   : std::string{'\xFA', static_cast<char>(0x4A + k)};
  std::mt19937 random(5);
  const struct {
    std::vector<Drawn> needles;
    std::string text;
  } cases[] = {
      {{many(9)}, crlfs + "x" + crlfs},
      {{many(12)}, mixed + "a" + mixed},
      {{many(20)}, "\x95\x95\r\n" + crlfs + "\x95\r\n" + crlfs},
      {{loneLead}, "\x95\r\n\r\n\r\n\r\n\r\n\r\n\x95\n\n\n\n\n\n"},
      {{endsInLead}, crlfs + "\x95\x5C" + crlfs + "\x95"},
      {{numerals}, numeralText + numeralText.substr(2) + numeralText},
      {{numerals, oneForm}, numeralText + "\xFA\x4A" + FormOf(random, oneForm.places) + numeralText},
      {{oneForm, numerals}, numeralText + FormOf(random, oneForm.places) + "\xFA\x4A" + numeralText},
      {{numerals, numerals}, numeralText + numeralText},
      {{many(8), numerals}, "\x95" + numeralText + crlfs},
      {{across, bLead}, "\n\n\n\nb\x95" "\n\n\n\nb\x95\n\na"},
  };
  for (const auto& c : cases) ExpectAsReference(c.needles, c.text, Alphabets()[0], random);
}

TEST(NeedleForms, CountsAndListsItsForms) {
  NeedleForms forms;
  forms.Append("a", 1);
  forms.AppendChoice({"\n", "\r\n"});
  forms.AppendChoice({"\x81\xCA", "\xEE\xF9", "\xFA\x54"});
  forms.AppendChoice({"b"});
  EXPECT_EQ(forms.Typed(), "a\n\x81\xCA" "b");
  EXPECT_EQ(forms.Shortest(), 5u);
  EXPECT_EQ(forms.Longest(), 6u);
  EXPECT_EQ(forms.CountForms(100), 6u);
  EXPECT_EQ(forms.CountForms(5), 6u);  // more than 5
  std::vector<std::string> all;
  forms.ForEachForm([&all](const std::string& f) { all.push_back(f); });
  const std::vector<std::string> want = {"a\n\x81\xCA" "b", "a\n\xEE\xF9" "b", "a\n\xFA\x54" "b",
                                         "a\r\n\x81\xCA" "b", "a\r\n\xEE\xF9" "b", "a\r\n\xFA\x54" "b"};
  EXPECT_EQ(all, want);
  EXPECT_THROW(forms.AppendChoice({"\n", "\n\n"}), std::invalid_argument);  // one begins the other
  EXPECT_THROW(forms.AppendChoice({"abcde", "x"}), std::invalid_argument);  // a way too long
  EXPECT_THROW(forms.AppendChoice({}), std::invalid_argument);
}

}  // namespace
