// The file of a replacement list: text, one pair a line, the search, a tab,
// the replacement. The escapes of the fields (\n, \t, \\) stand for an LF, a
// tab and a backslash, so a tab in a search is written \t. Lines starting
// with '#' and empty lines are skipped; a search that starts with '#' is
// written with a backslash before it ("\#" first on the line, which no
// earlier reader took: a bad escape there). A line may end with CR LF or
// LF, and the last one with nothing.
//
// The file is UTF-8 (with or without the byte order mark) when its bytes
// look so, as the encoding note tells of a file (LooksLikeUtf8), else
// Shift-JIS. The pairs come out in the form the caller asks (PairListForm):
// as Unicode, where a UTF-8 list may hold any character as a typed pair
// may, or in code page 932 for a run that reads every file as Shift-JIS,
// where a character it cannot hold is refused as the fields refuse it. A
// bad line is reported by its number and nothing of the list is kept: a
// run never starts on half a list.
//
// Everything here is bytes in memory: reading and writing the file is the
// caller's.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "replace/ReplacePair.h"

// The form ParsePairList gives the pairs in (PairListRead::unicode tells).
enum class PairListForm {
  ShiftJis,  // code page 932: a UTF-8 line's character it cannot hold is refused
  Unicode,   // UTF-8: a Shift-JIS line's bytes that are no character of code page 932 are refused
  AsRead,    // a UTF-8 file's pairs in UTF-8, a Shift-JIS file's bytes as they are
  // UTF-8 as Unicode is, each field as written: a regular expression and
  // its replacement, whose own notation gives \t, \n and \\ the meaning
  // the list's escapes give them (nothing decoded, no escape refused).
  Patterns,
};

enum class PairListProblem {
  None,
  TabMissing,       // no tab between search and replacement
  SecondTab,        // a tab after the one that separates (a tab is written \t)
  EmptySearch,      // nothing before the tab
  CrInSearch,       // a CR in the search, which no text holds: it could never match
  DuplicateSearch,  // the same search as an earlier line (after the escapes)
  BadEscape,        // a backslash followed by anything but n, t or a backslash
  NotShiftJis,      // a character code page 932 cannot hold (detail says which)
  NotText,          // bytes that are no text of the file's encoding (detail says which)
  NoPair,           // only comments and empty lines: a run would only rewrite line ends
};

struct PairListRead {
  bool ok = false;
  bool utf8 = false;                // the file was read as UTF-8
  bool unicode = false;             // the pairs are UTF-8 (else code page 932)
  std::vector<ReplacePair> pairs;   // decoded, in the file's order, when ok
  std::vector<std::size_t> lines;   // the line of each pair, from 1
  PairListProblem problem = PairListProblem::None;
  std::size_t line = 0;             // the bad line, from 1 (0 with NoPair)
  std::size_t firstLine = 0;        // with DuplicateSearch: the line it repeats
  char32_t refused = 0;             // with NotShiftJis: the character
  std::string detail;               // with NotShiftJis and NotText, in English: "holds U+1F600, which
                                    // Shift-JIS cannot hold", "is not valid UTF-8"
};

// Reads a list from a file's bytes, its pairs in form. A list without a
// pair (empty, or only comments) is refused as NoPair, as an empty search
// is: it would apply nothing.
PairListRead ParsePairList(const std::string& bytes, PairListForm form);

// The problem in English, for the command line: "line 3: no tab between
// search and replacement"; with NoPair, "no pair (only comments and empty
// lines)".
std::string PairListProblemText(const PairListRead& read);

// The text of a list file holding pairs (code page 932), in Shift-JIS with
// CR LF line ends: a backslash, a tab and an LF in either field written as
// their escapes, a '#' first in a search as "\#". ParsePairList gives the
// same pairs back, except for no pairs at all (NoPair).
std::string PairListFileText(const std::vector<ReplacePair>& pairs);

// The same for pairs in UTF-8: in Shift-JIS when code page 932 holds every
// character (a list any earlier version reads), else in UTF-8 with its
// byte order mark (which no reader can take for Shift-JIS).
std::string PairListFileTextOfUnicode(const std::vector<ReplacePair>& utf8Pairs);

// Pairs in UTF-8 as code page 932; false when some character has no code
// there, *index (when given) then the pair that holds it and *refused the
// character (U+FFFD for bytes that are no UTF-8).
bool PairsInShiftJis(const std::vector<ReplacePair>& utf8Pairs, std::vector<ReplacePair>& cp932,
                     std::size_t* index = nullptr, char32_t* refused = nullptr);

// False for a pair a list file cannot hold: an empty search.
bool PairCanBeWritten(const ReplacePair& pair);

// One field (search or replacement, Shift-JIS) with a backslash, a tab and
// an LF written as their escapes: DecodeEscapes gives the field back. With
// utf8, a field in UTF-8 (DecodeEscapesUtf8 gives it back), where every
// backslash is a character of its own.
std::string EscapedPairField(const std::string& field, bool utf8 = false);

// True when every backslash of an escaped field (at a character start)
// begins one of the escapes \n, \t, \\; false for a lone one at the end.
// With utf8, of a field in UTF-8.
bool PairFieldEscapesAreGood(const std::string& escapedField, bool utf8 = false);

// Whether a search may stand in a list: None, EmptySearch, or CrInSearch
// (the text that a search meets holds no CR, whatever its file's line ends).
PairListProblem SearchProblem(const std::string& search);

// Whether pair may stand in pairs in place of the pair at index replacing
// (or be added, with replacing at pairs.size() or beyond): None, the
// search's problem (SearchProblem), or DuplicateSearch with *other set to
// the index of the pair that has the same search.
PairListProblem CheckPair(const std::vector<ReplacePair>& pairs, const ReplacePair& pair,
                          std::size_t replacing, std::size_t* other);
