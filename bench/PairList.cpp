// bench-pairs: lists of pairs drawn from a text, for the list rows of the
// benchmark.
//
//   bench-pairs list TEXT COUNT OUT   writes a list file of COUNT pairs to OUT
//   bench-pairs memory TEXT COUNT     prints the bytes the automaton of COUNT
//                                     pairs holds
//   bench-pairs time TEXT LIST        prints the CPU seconds of the list
//                                     search over the whole TEXT, of the
//                                     same by the automaton alone, and of
//                                     the rewrite of its bytes with the
//                                     pieces dropped (best of three each)
//
// The searches are words of the text (from its first 16 MB): a whole run of
// ASCII letters, or 2 to 4 two-byte characters, cut at character starts; a
// quarter of them share a prefix with an earlier one (one character more)
// and a quarter overlap one (it without its first character), so the
// automaton meets the shapes a real list has. The replacements are other
// words of the text, so a pair's replacement is often another's search. A
// fixed generator: the same lists every time.
#include <time.h>

#include <cstdio>
#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "engine/CharacterRule.h"
#include "engine/ListSearch.h"
#include "replace/PairListFile.h"
#include "replace/PairSet.h"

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

bool IsLetter(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }

// The word at the first character start at or after pos (counted from the
// start of its line): a whole run of letters, or up to `characters`
// two-byte characters; empty when that character is neither.
std::string WordAt(const std::string& text, std::size_t pos, int characters) {
  std::size_t start = text.rfind('\n', pos);
  start = start == std::string::npos ? 0 : start + 1;
  while (start < pos) start += IsLeadByte(text[start]) ? 2 : 1;
  if (start >= text.size()) return std::string();
  std::size_t end = start;
  if (IsLetter(text[start])) {
    while (start > 0 && IsLetter(text[start - 1])) --start;  // the word's own start
    while (end < text.size() && IsLetter(text[end])) ++end;
  } else {
    for (; characters > 0 && end + 1 < text.size() && IsLeadByte(text[end]); --characters) end += 2;
  }
  return text.substr(start, end - start);
}

std::vector<ReplacePair> Draw(const std::string& text, std::size_t count) {
  XorShift random;
  std::vector<ReplacePair> pairs;
  std::set<std::string> seen;
  auto draw = [&] { return WordAt(text, random() % text.size(), 2 + static_cast<int>(random() % 3)); };
  while (pairs.size() < count) {
    std::string search = draw();
    const unsigned shape = random() % 4;
    if (shape == 0 && !pairs.empty()) {  // shares a prefix with an earlier search
      const std::string& earlier = pairs[random() % pairs.size()].search;
      search = earlier + WordAt(text, random() % text.size(), 1);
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

double CpuSeconds() {
  timespec ts;
  clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &ts);
  return static_cast<double>(ts.tv_sec) + static_cast<double>(ts.tv_nsec) / 1e9;
}

// Best of three: the CPU seconds of run().
template <class Run>
double BestSeconds(Run&& run) {
  double best = 1e9;
  for (int round = 0; round < 3; ++round) {
    const double start = CpuSeconds();
    run();
    best = std::min(best, CpuSeconds() - start);
  }
  return best;
}

// The time mode: the list's search and rewrite over the whole text.
int TimeList(const char* textPath, const char* listPath) {
  std::ifstream in(textPath, std::ios::binary), list(listPath, std::ios::binary);
  std::stringstream text, listBytes;
  text << in.rdbuf();
  listBytes << list.rdbuf();
  const std::string bytes = text.str();
  const PairListRead read = ParsePairList(listBytes.str(), PairListForm::ShiftJis);
  if (!read.ok) {
    std::fprintf(stderr, "bench-pairs: %s\n", PairListProblemText(read).c_str());
    return 1;
  }
  std::vector<std::string> searches;
  for (const ReplacePair& p : read.pairs) searches.push_back(p.search);
  const ListSearcher searcher(searches);
  std::size_t matches = 0, made = 0;
  const double search = BestSeconds([&] {
    matches = 0;
    searcher.ForEachMatch(bytes.data(), bytes.size(), [&matches](const char*, std::size_t) { ++matches; });
  });
  const double automaton = BestSeconds([&] {
    searcher.ForEachMatchByAutomaton(bytes.data(), bytes.size(), [](const char*, std::size_t) {});
  });
  const PairSet pairs(read.pairs);
  const Matcher& matcher = *pairs.MatcherFor(FileKind{FileEncoding::ShiftJis, LineEnds::AsText});
  const double rewrite = BestSeconds([&] {
    made = matcher.RewriteFileBytes(bytes.data(), bytes.size(), [](const char*, std::size_t) {});
  });
  std::printf("%zu pairs, %zu bytes, %zu matches (%zu replaced)\n", read.pairs.size(), bytes.size(), matches, made);
  std::printf("search %.3f s, by the automaton alone %.3f s, rewrite %.3f s\n", search, automaton, rewrite);
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 4) {
    std::fprintf(stderr, "usage: bench-pairs list TEXT COUNT OUT | memory TEXT COUNT | time TEXT LIST\n");
    return 2;
  }
  const std::string mode = argv[1];
  if (mode == "time") return TimeList(argv[2], argv[3]);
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
