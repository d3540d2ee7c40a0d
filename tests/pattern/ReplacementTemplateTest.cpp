// The replacement's notation read into pieces: each form, the text around
// it, and the templates refused.
#include "pattern/ReplacementTemplate.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "pattern/CaseConversion.h"

namespace {

// The pieces in a short notation: text as itself in quotes, groups as
// {n} or {name}, case marks as \U \L \E \u \l.
std::string Shown(const std::vector<TemplatePiece>& pieces) {
  std::string out;
  for (const TemplatePiece& p : pieces) {
    switch (p.kind) {
      case TemplatePiece::Kind::Text: out += "'" + p.text + "'"; break;
      // A name wins over the number, so the number is shown only for a piece without one. {12345}
      // reads the same whichever of the two the piece carries.
      case TemplatePiece::Kind::Group: out += "{" + (p.name.empty() ? std::to_string(p.group) : p.name) + "}"; break;
      case TemplatePiece::Kind::UpperFrom: out += "\\U"; break;
      case TemplatePiece::Kind::LowerFrom: out += "\\L"; break;
      case TemplatePiece::Kind::CaseEnd: out += "\\E"; break;
      case TemplatePiece::Kind::UpperNext: out += "\\u"; break;
      case TemplatePiece::Kind::LowerNext: out += "\\l"; break;
    }
  }
  return out;
}

// Because Shown quotes each Text piece by itself, the expected strings also check that
// neighbouring text is joined: $$1 must give one piece '$1', not '$' followed by '1'.
TEST(ReplacementTemplate, ReadsEachForm) {
  struct Case {
    const char* typed;
    const char* pieces;
  };
  // An unbraced $ takes at most two digits, so $123 is group 12 and then the text 3, while braces
  // take the whole number. A backslash takes one digit from 1 to 9; \0 stays text, though $0 is a
  // group.
  const Case cases[] = {
      {"", ""},
      {"plain テキスト", "'plain テキスト'"},
      {"$0$&", "{0}{0}"},
      {"$1a", "{1}'a'"},
      {"$12", "{12}"},
      {"$123", "{12}'3'"},
      {"${1}2", "{1}'2'"},
      {"${12345}", "{12345}"},
      {"${年}-${name}", "{年}'-'{name}"},
      {"\\1\\9\\0", "{1}{9}'\\0'"},
      {"$$1", "'$1'"},
      {"a\\nb\\tc\\\\d", "'a\nb\tc\\d'"},
      {"\\\\1", "'\\1'"},
      {"\\U$1\\E\\L$2\\u\\l", "\\U{1}\\E\\L{2}\\u\\l"},
      // Any other $ or backslash stays as typed.
      {"$ 100", "'$ 100'"},
      {"a$", "'a$'"},
      {"\\x\\", "'\\x\\'"},
      {"$x", "'$x'"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.typed);
    std::vector<TemplatePiece> pieces;
    TemplateFault fault;
    ASSERT_TRUE(ParseTemplate(c.typed, pieces, &fault));
    EXPECT_EQ(Shown(pieces), c.pieces);
  }
}

TEST(ReplacementTemplate, SaysWhereEachPieceStandsInCharacters) {
  std::vector<TemplatePiece> pieces;
  // In UTF-8 あい is six bytes but two characters, so $1 stands at 2, う at 4 and ${n} at 5. The null
  // fault shows that a caller may pass none for a template that parses.
  ASSERT_TRUE(ParseTemplate("あい$1う${n}", pieces, nullptr));
  // Stops the test here on a wrong count, since the lines below index up to pieces[3].
  ASSERT_EQ(pieces.size(), 4u);
  EXPECT_EQ(pieces[1].at, 2u);
  EXPECT_EQ(pieces[2].at, 4u);
  EXPECT_EQ(pieces[3].at, 5u);
}

// For a brace fault the position is that of the $ that opens the form, not where reading stopped.
// It counts characters: あ${ gives 1, not 3.
TEST(ReplacementTemplate, RefusesWhatIsNoTemplate) {
  struct Case {
    std::string typed;
    TemplateFault::Kind kind;
    std::size_t at;
  };
  const Case cases[] = {
      {"ab${1", TemplateFault::Kind::UnclosedBrace, 2},
      {"あ${", TemplateFault::Kind::UnclosedBrace, 1},
      {"${}", TemplateFault::Kind::EmptyBraces, 0},
      {"a\xFF", TemplateFault::Kind::NotUtf8, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.typed);
    std::vector<TemplatePiece> pieces;
    TemplateFault fault;
    EXPECT_FALSE(ParseTemplate(c.typed, pieces, &fault));
    EXPECT_EQ(fault.kind, c.kind);
    EXPECT_EQ(fault.at, c.at);
  }
}

TEST(CaseConversion, ConvertsTheAlphabetsOfAJapaneseTextOneToOne) {
  // Upper case first, lower case second. The distance is not the same throughout: 0x410 to 0x430
  // is 0x20, but 0x401 to 0x451 is 0x50.
  const char32_t pairs[][2] = {{U'A', U'a'}, {U'Z', U'z'}, {0xC0, 0xE0}, {0xDE, 0xFE}, {0x391, 0x3B1},
                               {0x3A3, 0x3C3}, {0x410, 0x430}, {0x401, 0x451}, {0xFF21, 0xFF41}, {0xFF3A, 0xFF5A}};
  for (const auto& p : pairs) {
    EXPECT_EQ(ToLowerCase(p[0]), p[1]) << std::hex << p[0];
    EXPECT_EQ(ToUpperCase(p[1]), p[0]) << std::hex << p[1];
  }
  // Not letters, or without a one-letter other case: left alone.
  for (char32_t c : {U'1', U'_', char32_t{0xD7}, char32_t{0xF7}, char32_t{0xDF}, char32_t{0x3C2}, char32_t{0x3042},
                     char32_t{0xFF10}, char32_t{0xFF61}}) {
    // 0xD7 and 0xF7 lie 0x20 apart, just like the pair 0xC0 and 0xE0, so shifting the whole range
    // would wrongly turn one into the other.
    EXPECT_EQ(ToUpperCase(c), c) << std::hex << c;
    EXPECT_EQ(ToLowerCase(c), c) << std::hex << c;
  }
}

}  // namespace
