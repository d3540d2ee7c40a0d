// bench-pairs: lists of pairs drawn from a text, for the list rows of the
// benchmark.
//
//   bench-pairs list TEXT COUNT OUT   writes a list file of COUNT pairs to OUT
//   bench-pairs memory TEXT COUNT     prints the bytes the automaton of COUNT
//                                     pairs holds
//
// The searches are runs of 2 to 6 characters of the text (from its first
// 16 MB), cut at character starts and never across a line end; a quarter of
// them share a prefix with an earlier one (one character more or less) and
// a quarter overlap one (it minus its first character), so the automaton
// meets the shapes a real list has. The replacements are other runs of the
// text, so a pair's replacement is often another's search. A fixed
// generator: the same lists every time.
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <set>
#include <string>
#include <vector>

#include "CharacterRule.h"
#include "ListSearch.h"
#include "PairListFile.h"

namespace {

struct XorShift {
  unsigned long long s = 88172645463325252ull;
  unsigned long long operator()() {
    s ^= s << 13;
    s ^= s >> 7;
    s ^= s << 17;
    return s;
  }
};

// Up to `characters` characters of text from a character start at or after
// pos (counted from the start of its line), never holding a CR or LF.
std::string RunAt(const std::string& text, std::size_t pos, int characters) {
  std::size_t start = text.rfind('\n', pos);
  start = start == std::string::npos ? 0 : start + 1;
  while (start < pos) start += IsLeadByte(text[start]) ? 2 : 1;
  std::string run;
  for (std::size_t p = start; characters > 0 && p < text.size(); --characters) {
    const std::size_t n = IsLeadByte(text[p]) && p + 1 < text.size() ? 2 : 1;
    if (text[p] == '\r' || text[p] == '\n') break;
    run.append(text, p, n);
    p += n;
  }
  return run;
}

std::vector<ReplacePair> Draw(const std::string& text, std::size_t count) {
  XorShift random;
  std::vector<ReplacePair> pairs;
  std::set<std::string> seen;
  auto draw = [&] { return RunAt(text, random() % text.size(), 2 + static_cast<int>(random() % 5)); };
  while (pairs.size() < count) {
    std::string search = draw();
    const unsigned shape = random() % 4;
    if (shape == 0 && !pairs.empty()) {  // shares a prefix with an earlier search
      const std::string& earlier = pairs[random() % pairs.size()].search;
      search = earlier + RunAt(text, random() % text.size(), 1);
    } else if (shape == 1 && !pairs.empty()) {  // overlaps an earlier search
      const std::string& earlier = pairs[random() % pairs.size()].search;
      search = earlier.substr(IsLeadByte(earlier[0]) ? 2 : 1);
    }
    const ReplacePair pair{search, draw()};
    if (search.size() < 2 || !PairCanBeWritten(pair) || !seen.insert(search).second) continue;
    pairs.push_back(pair);
  }
  return pairs;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 4) {
    std::fprintf(stderr, "usage: bench-pairs list TEXT COUNT OUT | memory TEXT COUNT\n");
    return 2;
  }
  const std::string mode = argv[1];
  std::ifstream in(argv[2], std::ios::binary);
  std::string text(16u << 20, '\0');
  in.read(&text[0], static_cast<std::streamsize>(text.size()));
  text.resize(static_cast<std::size_t>(in.gcount()));
  if (text.empty()) return 1;
  const std::vector<ReplacePair> pairs = Draw(text, std::strtoul(argv[3], nullptr, 10));
  if (mode == "list" && argc >= 5) {
    std::ofstream(argv[4], std::ios::binary) << PairListFileText(pairs);
    return 0;
  }
  if (mode == "memory") {
    std::vector<std::string> searches;
    for (const ReplacePair& p : pairs) searches.push_back(p.search);
    std::printf("%zu\n", ListSearcher(searches).MemoryBytes());
    return 0;
  }
  return 2;
}
