// Reading and writing a list file: cut into lines, check each line's fields
// (tab, escapes at character starts, empty and repeated searches), convert
// from UTF-8 when the file is UTF-8, decode the escapes as the fields are.
#include "replace/PairListFile.h"

#include <map>

#include "engine/CharacterRule.h"
#include "replace/FileNotes.h"
#include "engine/TextEngine.h"

bool PairFieldEscapesAreGood(const std::string& field) {
  for (std::size_t i = 0; i < field.size();) {
    if (IsLeadByte(field[i])) {
      i += 2;
      continue;
    }
    if (field[i] == '\\') {
      if (i + 1 >= field.size()) return false;
      const char next = field[i + 1];
      if (next != 'n' && next != 't' && next != '\\') return false;
      i += 2;
      continue;
    }
    ++i;
  }
  return true;
}

std::string EscapedPairField(const std::string& field) {
  std::string out;
  for (std::size_t i = 0; i < field.size(); ++i) {
    const char c = field[i];
    if (IsLeadByte(c) && i + 1 < field.size()) {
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

PairListRead Bad(PairListProblem problem, std::size_t line) {
  PairListRead read;
  read.problem = problem;
  read.line = line;
  return read;
}

}  // namespace

PairListRead ParsePairList(const std::string& bytes, const Utf8ToShiftJisFn& toShiftJis) {
  PairListRead result;
  std::size_t start = 0;
  if (bytes.compare(0, 3, "\xEF\xBB\xBF") == 0) start = 3;
  result.utf8 = start == 3 || LooksLikeUtf8(bytes.data(), bytes.size());
  std::map<std::string, std::size_t> seen;  // search -> its line
  std::size_t number = 0;
  while (start < bytes.size()) {
    ++number;
    std::size_t end = bytes.find('\n', start);
    if (end == std::string::npos) end = bytes.size();
    std::string line = bytes.substr(start, end - start);
    start = end + 1;
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (line.empty() || line[0] == '#') continue;
    if (result.utf8) {
      std::string converted, problem;
      if (!toShiftJis(line, converted, problem)) {
        PairListRead bad = Bad(PairListProblem::NotShiftJis, number);
        bad.detail = problem;
        return bad;
      }
      line = std::move(converted);
    }
    // A tab is never a second byte, so the first one separates.
    const std::size_t tab = line.find('\t');
    if (tab == std::string::npos) return Bad(PairListProblem::TabMissing, number);
    if (line.find('\t', tab + 1) != std::string::npos) return Bad(PairListProblem::SecondTab, number);
    if (tab == 0) return Bad(PairListProblem::EmptySearch, number);
    const std::string search = line.substr(0, tab), replacement = line.substr(tab + 1);
    if (!PairFieldEscapesAreGood(search) || !PairFieldEscapesAreGood(replacement))
      return Bad(PairListProblem::BadEscape, number);
    ReplacePair pair{DecodeEscapes(search), DecodeEscapes(replacement)};
    const auto earlier = seen.emplace(pair.search, number);
    if (!earlier.second) {
      PairListRead bad = Bad(PairListProblem::DuplicateSearch, number);
      bad.firstLine = earlier.first->second;
      return bad;
    }
    result.pairs.push_back(std::move(pair));
  }
  result.ok = true;
  return result;
}

std::string PairListProblemText(const PairListRead& read) {
  std::string text = "line " + std::to_string(read.line) + ": ";
  switch (read.problem) {
    case PairListProblem::TabMissing: return text + "no tab between search and replacement";
    case PairListProblem::SecondTab: return text + "more than one tab (write a tab in a field as \\t)";
    case PairListProblem::EmptySearch: return text + "the search is empty";
    case PairListProblem::DuplicateSearch:
      return text + "the same search as line " + std::to_string(read.firstLine);
    case PairListProblem::BadEscape:
      return text + "a backslash not followed by n, t or a backslash (write a backslash as \\\\)";
    case PairListProblem::NotShiftJis: return text + read.detail;
    case PairListProblem::None: break;
  }
  return "no problem";
}

std::string PairListFileText(const std::vector<ReplacePair>& pairs) {
  std::string text;
  for (const ReplacePair& pair : pairs)
    text += EscapedPairField(pair.search) + "\t" + EscapedPairField(pair.replacement) + "\r\n";
  return text;
}

bool PairCanBeWritten(const ReplacePair& pair) {
  return !pair.search.empty() && pair.search[0] != '#';
}

PairListProblem CheckPair(const std::vector<ReplacePair>& pairs, const ReplacePair& pair,
                          std::size_t replacing, std::size_t* other) {
  if (pair.search.empty()) return PairListProblem::EmptySearch;
  for (std::size_t i = 0; i < pairs.size(); ++i) {
    if (i == replacing || pairs[i].search != pair.search) continue;
    if (other) *other = i;
    return PairListProblem::DuplicateSearch;
  }
  return PairListProblem::None;
}
