// The file of a replacement list: text, one pair a line, the search, a tab,
// the replacement. The escapes of the fields (\n, \t, \\) stand for an LF, a
// tab and a backslash, so a tab in a search is written \t. Lines starting
// with '#' and empty lines are skipped; a line may end with CR LF or LF, and
// the last one with nothing.
//
// The file is UTF-8 (with or without the byte order mark) when its bytes
// look so, as the encoding note tells of a file (LooksLikeUtf8), else
// Shift-JIS. UTF-8 lines go through the converter the caller hands in (the
// platform's), which refuses a character that code page 932 cannot hold, as
// the fields refuse it. A bad line is reported by its number and nothing of
// the list is kept: a run never starts on half a list.
//
// Everything here is bytes in memory: reading and writing the file is the
// caller's.
#pragma once

#include <cstddef>
#include <functional>
#include <string>
#include <vector>

#include "replace/Replacer.h"

// UTF-8 text to Shift-JIS; false, with problem set ("holds U+1F600, which
// Shift-JIS cannot hold"), when a character cannot be held.
using Utf8ToShiftJisFn =
    std::function<bool(const std::string& utf8, std::string& shiftJis, std::string& problem)>;

enum class PairListProblem {
  None,
  TabMissing,       // no tab between search and replacement
  SecondTab,        // a tab after the one that separates (a tab is written \t)
  EmptySearch,      // nothing before the tab
  DuplicateSearch,  // the same search as an earlier line (after the escapes)
  BadEscape,        // a backslash followed by anything but n, t or a backslash
  NotShiftJis,      // a character code page 932 cannot hold (detail says which)
};

struct PairListRead {
  bool ok = false;
  bool utf8 = false;                // the file was read as UTF-8
  std::vector<ReplacePair> pairs;   // decoded, in the file's order, when ok
  PairListProblem problem = PairListProblem::None;
  std::size_t line = 0;             // the bad line, from 1
  std::size_t firstLine = 0;        // with DuplicateSearch: the line it repeats
  std::string detail;               // with NotShiftJis: the converter's problem
};

// Reads a list from a file's bytes. An empty list (only comments) is ok.
PairListRead ParsePairList(const std::string& bytes, const Utf8ToShiftJisFn& toShiftJis);

// The problem in English, for the command line: "line 3: no tab between
// search and replacement".
std::string PairListProblemText(const PairListRead& read);

// The text of a list file holding pairs, in Shift-JIS with CR LF line ends:
// a backslash, a tab and an LF in either field written as their escapes.
// ParsePairList gives the same pairs back, except for a search starting
// with '#' (which would be read as a comment: see PairCanBeWritten).
std::string PairListFileText(const std::vector<ReplacePair>& pairs);

// False for a pair a list file cannot hold: an empty search, or one that
// starts with '#'.
bool PairCanBeWritten(const ReplacePair& pair);

// One field (search or replacement, Shift-JIS) with a backslash, a tab and
// an LF written as their escapes: DecodeEscapes gives the field back.
std::string EscapedPairField(const std::string& field);

// True when every backslash of an escaped field (at a character start)
// begins one of the escapes \n, \t, \\; false for a lone one at the end.
bool PairFieldEscapesAreGood(const std::string& escapedField);

// Whether pair may stand in pairs in place of the pair at index replacing
// (or be added, with replacing at pairs.size() or beyond): None,
// EmptySearch, or DuplicateSearch with *other set to the index of the
// pair that has the same search.
PairListProblem CheckPair(const std::vector<ReplacePair>& pairs, const ReplacePair& pair,
                          std::size_t replacing, std::size_t* other);
