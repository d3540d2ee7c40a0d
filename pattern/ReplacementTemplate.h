// The replacement of a regular-expression pair, read once into pieces: text,
// the text of a group of the match, and case marks. Its notation:
//   $0 $&          the whole match
//   $1 .. $99      a group by number: at most two digits ($1a is group 1,
//                  then a; $123 is group 12, then 3)
//   ${n} ${name}   a group by number or by name (${1}2 is group 1, then 2)
//   \1 .. \9       a group by number (one digit)
//   $$             one $
//   \n \t \\       an LF, a TAB, one backslash
//   \U \L          what follows in upper or lower case, up to \E (or the
//                  other of the two)
//   \u \l          the next character alone in upper or lower case
//   \E             ends \U or \L
// Any other $ or backslash stays as typed ($ before a space, \x, a lone
// backslash at the end), as the literal fields keep theirs. Whether the
// groups named exist is the pattern's to say (ResolveGroups).
#pragma once

#include <cstddef>
#include <string>
#include <vector>

struct TemplatePiece {
  enum class Kind {
    Text,       // text: UTF-8
    Group,      // group (0: the whole match), or by name when name is set
    UpperFrom,  // \U
    LowerFrom,  // \L
    CaseEnd,    // \E
    UpperNext,  // \u
    LowerNext,  // \l
  };
  Kind kind = Kind::Text;
  std::string text;
  int group = 0;
  std::string name;
  std::size_t at = 0;  // where it stands in the replacement, in characters from 0
};

struct TemplateFault {
  enum class Kind {
    UnclosedBrace,  // ${ without its }
    EmptyBraces,    // ${}
    NotUtf8,        // the replacement's bytes are no UTF-8
  };
  Kind kind = Kind::UnclosedBrace;
  std::size_t at = 0;  // in characters from 0
};

// Reads a replacement typed as UTF-8. False, with *fault set, when it is
// none by the notation above. Adjacent text is one piece; an empty
// replacement is no piece at all.
bool ParseTemplate(const std::string& utf8, std::vector<TemplatePiece>& pieces, TemplateFault* fault);

// True when some piece changes case: the groups are then converted, not
// copied.
bool ChangesCase(const std::vector<TemplatePiece>& pieces);
