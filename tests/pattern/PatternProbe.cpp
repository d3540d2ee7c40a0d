// A small driver of the pattern set for the differential test: reads cases
// from its standard input and writes each result to its standard output,
// both as bytes (no line-end translation on Windows).
//
// A case: a line "ENCODING MODE" (ENCODING: sjis, utf-8, utf-16le, utf-16be;
// MODE: text, crlf, kept), then four fields, each a line with its length in
// bytes and that many bytes: the pattern, the replacement, the kept line end
// (for kept) and the text. A result: a line "done N" (N replacements), "fault
// KIND PAIR AT", "costly" or "stopped", then a field: the new text (empty
// but for done).
#include <cstdio>
#include <iostream>
#include <iterator>
#include <sstream>
#include <string>

#ifdef _WIN32
#include <fcntl.h>
#include <io.h>
#endif

#include "pattern/PatternSet.h"

namespace {

bool ReadField(std::istream& in, std::string& field) {
  std::string line;
  if (!std::getline(in, line)) return false;
  const std::size_t n = std::stoul(line);
  field.resize(n);
  in.read(&field[0], static_cast<std::streamsize>(n));
  return in.gcount() == static_cast<std::streamsize>(n) && in.get() == '\n';
}

bool KindOf(const std::string& encoding, const std::string& mode, PatternKind& kind) {
  if (encoding == "sjis") kind.encoding = FileEncoding::ShiftJis;
  else if (encoding == "utf-8") kind.encoding = FileEncoding::Utf8;
  else if (encoding == "utf-16le") kind.encoding = FileEncoding::Utf16Le;
  else if (encoding == "utf-16be") kind.encoding = FileEncoding::Utf16Be;
  else return false;
  if (mode == "text") kind.lineEnds = PatternLineEnds::Text;
  else if (mode == "crlf") kind.lineEnds = PatternLineEnds::FileCrLf;
  else if (mode == "kept") kind.lineEnds = PatternLineEnds::Kept;
  else return false;
  return true;
}

}  // namespace

int main() {
#ifdef _WIN32
  _setmode(_fileno(stdin), _O_BINARY);
  _setmode(_fileno(stdout), _O_BINARY);
#endif
  std::ostringstream all;
  all << std::cin.rdbuf();
  std::istringstream in(all.str());
  std::string out;
  std::string header;
  while (std::getline(in, header)) {
    std::istringstream words(header);
    std::string encoding, mode;
    words >> encoding >> mode;
    PatternKind kind;
    PatternPair pair;
    std::string text;
    if (!KindOf(encoding, mode, kind) || !ReadField(in, pair.pattern) || !ReadField(in, pair.replacement) ||
        !ReadField(in, kind.keptLineEnd) || !ReadField(in, text)) {
      std::cerr << "a case is not in the probe's form: " << header << "\n";
      return 2;
    }
    PatternFault fault;
    auto set = PatternSet::Compile({pair}, kind, &fault);
    std::string result;
    if (!set) {
      out += "fault " + std::to_string(static_cast<int>(fault.kind)) + " " + std::to_string(fault.pair) + " " +
             std::to_string(fault.at) + "\n";
    } else {
      const SearchResult r =
          set->Rewrite(text.data(), text.size(), [&result](const char* p, std::size_t n) { result.append(p, n); });
      if (r.outcome == SearchOutcome::Done) out += "done " + std::to_string(r.matches) + "\n";
      else if (r.outcome == SearchOutcome::TooCostly) out += "costly\n";
      else out += "stopped\n";
      if (r.outcome != SearchOutcome::Done) result.clear();
    }
    out += std::to_string(result.size()) + "\n" + result + "\n";
  }
  std::fwrite(out.data(), 1, out.size(), stdout);
  return 0;
}
