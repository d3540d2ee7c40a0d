// Reading and writing a list file: cut into lines, convert each line to the
// form asked when the file's encoding is another, check its fields (tab,
// escapes at character starts, empty and repeated searches), decode the
// escapes as the fields are.
#include "replace/PairListFile.h"

#include <cstdio>
#include <map>

#include "charset/Cp932Text.h"
#include "charset/Encoding.h"
#include "charset/Unicode.h"
#include "engine/CharacterRule.h"
#include "textfile/TextRules.h"
#include "replace/FileNotes.h"
#include "engine/DecodeEscapes.h"

// Walks the field by characters, because in code page 932 the second byte of a double-byte
// character can be 0x5C, the value of a backslash: 83 5C is one character and starts no escape.
// UTF-8 needs no such step, as every byte of its multi-byte characters is 0x80 or above.
bool PairFieldEscapesAreGood(const std::string& field, bool utf8) {
  for (std::size_t i = 0; i < field.size();) {
    if (!utf8 && IsLeadByte(field[i])) {
      // A lead byte that ends the field takes i one past the size, which the loop's test still
      // ends on.
      i += 2;
      continue;
    }
    if (field[i] == '\\') {
      if (i + 1 >= field.size()) return false;
      const char next = field[i + 1];
      if (next != 'n' && next != 't' && next != '\\') return false;
      // Steps over both bytes, so the second backslash of an escaped pair is not taken for the
      // start of another escape.
      i += 2;
      continue;
    }
    ++i;
  }
  return true;
}

std::string EscapedPairField(const std::string& field, bool utf8) {
  std::string out;
  for (std::size_t i = 0; i < field.size(); ++i) {
    const char c = field[i];
    // The second byte is copied unexamined, or one of value 0x5C would be doubled and the
    // character broken. A lead byte with nothing after it falls through to the last branch and is
    // copied alone.
    if (!utf8 && IsLeadByte(c) && i + 1 < field.size()) {
      out += c;
      out += field[++i];
    } else if (c == '\\') {
      out += "\\\\";
    } else if (c == '\t') {
      out += "\\t";
    } else if (c == '\n') {
      out += "\\n";
    } else {
      out += c;
    }
  }
  return out;
}

namespace {

// Starts from a fresh result, so ok stays false, the pairs gathered so far are dropped, and utf8
// and unicode are back at false whatever the file was.
PairListRead Bad(PairListProblem problem, std::size_t line) {
  PairListRead read;
  read.problem = problem;
  read.line = line;
  return read;
}

// True when the bytes are well-formed UTF-8.
bool IsUtf8(const std::string& bytes) {
  char32_t c = 0;
  // NextCodePoint moves i on, so the loop has no step of its own; empty bytes pass.
  for (std::size_t i = 0; i < bytes.size();)
    if (!NextCodePoint(bytes, i, c)) return false;
  return true;
}

// "holds U+1F600, which Shift-JIS cannot hold".
std::string NotInShiftJisText(char32_t c) {
  // Room enough: "U+", at most eight hex digits for 32 bits, and the NUL make 11.
  char code[16];
  std::snprintf(code, sizeof code, "U+%04lX", static_cast<unsigned long>(c));
  return std::string("holds ") + code + ", which Shift-JIS cannot hold";
}

}  // namespace

PairListRead ParsePairList(const std::string& bytes, PairListForm form) {
  PairListRead result;
  std::size_t start = Utf8MarkLength(bytes.data(), bytes.size());
  result.utf8 = start > 0 || LooksLikeUtf8(bytes.data(), bytes.size());
  const bool patterns = form == PairListForm::Patterns;
  // With AsRead this follows the file's own encoding, so neither conversion below runs.
  result.unicode = form == PairListForm::Unicode || patterns || (form == PairListForm::AsRead && result.utf8);
  std::map<std::string, std::size_t> seen;  // search -> its line
  std::size_t number = 0;
  while (start < bytes.size()) {
    // Counted before comments and empty lines are skipped, so a reported number is the line's
    // place in the whole file.
    ++number;
    std::size_t end = bytes.find('\n', start);
    if (end == std::string::npos) end = bytes.size();
    std::string line = bytes.substr(start, end - start);
    start = end + 1;
    // Comes before the empty test, so that a blank line ending in CR LF is skipped too. Just one
    // CR is taken off; another before it stays in the replacement.
    if (!line.empty() && line.back() == '\r') line.pop_back();
    // Skipped before the encoding checks: a comment may hold bytes that would be refused in a
    // pair.
    if (line.empty() || line[0] == '#') continue;
    // "\#" first on a line: a search that starts with '#', not a comment.
    if (line.compare(0, 2, "\\#") == 0) line.erase(0, 1);
    std::string converted;
    char32_t refused = 0;
    // Needed even when nothing is converted, since a byte order mark alone is enough to set utf8.
    // It also means that a refusal by Utf8ToCp932 below is about a character, not about malformed
    // bytes.
    if (result.utf8 && !IsUtf8(line)) {
      PairListRead bad = Bad(PairListProblem::NotText, number);
      bad.detail = "is not valid UTF-8";
      return bad;
    }
    if (result.utf8 && !result.unicode) {
      if (!Utf8ToCp932(line, converted, &refused)) {
        PairListRead bad = Bad(PairListProblem::NotShiftJis, number);
        bad.refused = refused;
        bad.detail = NotInShiftJisText(refused);
        return bad;
      }
      line = std::move(converted);
    } else if (!result.utf8 && result.unicode) {
      if (!Cp932ToUtf8(line, converted)) {
        PairListRead bad = Bad(PairListProblem::NotText, number);
        bad.detail = "holds bytes that are no Shift-JIS character";
        return bad;
      }
      line = std::move(converted);
    }
    // A tab is never a second byte, so the first one separates.
    const std::size_t tab = line.find('\t');
    if (tab == std::string::npos) return Bad(PairListProblem::TabMissing, number);
    if (line.find('\t', tab + 1) != std::string::npos) return Bad(PairListProblem::SecondTab, number);
    // Patterns relies on this test for an empty search, as it does not reach SearchProblem below.
    if (tab == 0) return Bad(PairListProblem::EmptySearch, number);
    // A tab that ends the line gives an empty replacement, which is allowed: the matches are then
    // deleted.
    const std::string search = line.substr(0, tab), replacement = line.substr(tab + 1);
    ReplacePair pair{search, replacement};
    if (!patterns) {
      // The fields are judged by result.unicode, not result.utf8, because the line has already
      // been converted to the form asked.
      if (!PairFieldEscapesAreGood(search, result.unicode) ||
          !PairFieldEscapesAreGood(replacement, result.unicode))
        return Bad(PairListProblem::BadEscape, number);
      pair = result.unicode ? ReplacePair{DecodeEscapesUtf8(search), DecodeEscapesUtf8(replacement)}
                            : ReplacePair{DecodeEscapes(search), DecodeEscapes(replacement)};
      const PairListProblem searchProblem = SearchProblem(pair.search);
      if (searchProblem != PairListProblem::None) return Bad(searchProblem, number);
    }
    const auto earlier = seen.emplace(pair.search, number);
    if (!earlier.second) {
      PairListRead bad = Bad(PairListProblem::DuplicateSearch, number);
      bad.firstLine = earlier.first->second;
      return bad;
    }
    result.pairs.push_back(std::move(pair));
    result.lines.push_back(number);
  }
  if (result.pairs.empty()) return Bad(PairListProblem::NoPair, 0);
  result.ok = true;
  return result;
}

std::string PairListProblemText(const PairListRead& read) {
  if (read.problem == PairListProblem::NoPair) return "no pair (only comments and empty lines)";
  std::string text = "line " + std::to_string(read.line) + ": ";
  switch (read.problem) {
    case PairListProblem::TabMissing: return text + "no tab between search and replacement";
    case PairListProblem::SecondTab: return text + "more than one tab (write a tab in a field as \\t)";
    case PairListProblem::EmptySearch: return text + "the search is empty";
    case PairListProblem::CrInSearch:
      return text + "the search holds a CR, which could never match (the text of a file holds none)";
    case PairListProblem::DuplicateSearch:
      return text + "the same search as line " + std::to_string(read.firstLine);
    case PairListProblem::BadEscape:
      return text + "a backslash not followed by n, t or a backslash (write a backslash as \\\\)";
    case PairListProblem::NotShiftJis:
    case PairListProblem::NotText: return text + read.detail;
    case PairListProblem::NoPair:
    case PairListProblem::None: break;
  }
  return "no problem";
}

namespace {

// A line's search as written: a '#' first is written "\#", as no comment.
std::string WrittenSearch(const std::string& search, bool utf8) {
  const std::string escaped = EscapedPairField(search, utf8);
  // The backslash is added after escaping, otherwise it would be doubled. "#a" becomes "\#a", and
  // ParsePairList takes the backslash off again. A replacement needs none, as it never starts a
  // line.
  return !search.empty() && search[0] == '#' ? "\\" + escaped : escaped;
}

}  // namespace

std::string PairListFileText(const std::vector<ReplacePair>& pairs) {
  std::string text;
  for (const ReplacePair& pair : pairs)
    text += WrittenSearch(pair.search, false) + "\t" + EscapedPairField(pair.replacement) + "\r\n";
  return text;
}

std::string PairListFileTextOfUnicode(const std::vector<ReplacePair>& utf8Pairs) {
  std::vector<ReplacePair> cp932;
  // One character that code page 932 lacks, in any pair, puts the whole list in UTF-8.
  if (PairsInShiftJis(utf8Pairs, cp932)) return PairListFileText(cp932);
  // The mark makes ParsePairList read the text as UTF-8 without depending on LooksLikeUtf8.
  std::string text = "\xEF\xBB\xBF";
  for (const ReplacePair& pair : utf8Pairs)
    text += WrittenSearch(pair.search, true) + "\t" + EscapedPairField(pair.replacement, true) + "\r\n";
  return text;
}

bool PairsInShiftJis(const std::vector<ReplacePair>& utf8Pairs, std::vector<ReplacePair>& cp932,
                     std::size_t* index, char32_t* refused) {
  // Built aside, so that cp932 keeps what it held when a pair is refused.
  std::vector<ReplacePair> out;
  for (std::size_t i = 0; i < utf8Pairs.size(); ++i) {
    ReplacePair pair;
    // The search is converted first, so when both texts have a character that does not convert,
    // refused names the search's.
    if (!Utf8ToCp932(utf8Pairs[i].search, pair.search, refused) ||
        !Utf8ToCp932(utf8Pairs[i].replacement, pair.replacement, refused)) {
      if (index) *index = i;
      return false;
    }
    out.push_back(std::move(pair));
  }
  cp932 = std::move(out);
  return true;
}

bool PairCanBeWritten(const ReplacePair& pair) { return !pair.search.empty(); }

PairListProblem SearchProblem(const std::string& search) {
  if (search.empty()) return PairListProblem::EmptySearch;
  if (HoldsCr(search)) return PairListProblem::CrInSearch;
  return PairListProblem::None;
}

PairListProblem CheckPair(const std::vector<ReplacePair>& pairs, const ReplacePair& pair,
                          std::size_t replacing, std::size_t* other) {
  const PairListProblem searchProblem = SearchProblem(pair.search);
  if (searchProblem != PairListProblem::None) return searchProblem;
  for (std::size_t i = 0; i < pairs.size(); ++i) {
    // Skipping the pair being replaced lets it keep its own search. The comparison is of bytes, so
    // pair must be decoded and in the same encoding as pairs.
    if (i == replacing || pairs[i].search != pair.search) continue;
    if (other) *other = i;
    return PairListProblem::DuplicateSearch;
  }
  return PairListProblem::None;
}
