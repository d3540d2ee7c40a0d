// The search on the texts that push it off its fast path, at two sizes: a
// linear search takes the same time per byte at both; a quadratic one would
// take eight times as long per byte on the text eight times as long. Each
// case runs the replace loop of the engine (ReplaceAllPieces, as the run
// does; ReplaceListPieces for a list of needles) over a text built in
// memory; times are the process's CPU time, the best of three: a list's
// replace loop over a text of a few megabytes runs on every processor, so
// the calling thread's own time would leave out the pieces its workers
// searched, and more of them on the shorter text.
//
// Usage: SearchWorstCase        (prints one row per case and a verdict)
#include <time.h>

#include <cstdio>
#include <string>
#include <vector>

#include "engine/DbcsSearch.h"
#include "engine/ReplacePieces.h"

namespace {

// The processor time of all the process's threads so far.
double CpuSeconds() {
  timespec ts;
  clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &ts);
  return static_cast<double>(ts.tv_sec) + static_cast<double>(ts.tv_nsec) / 1e9;
}

std::string Repeat(const std::string& unit, std::size_t bytes) {
  std::string s;
  s.reserve(bytes + unit.size());
  while (s.size() < bytes) s += unit;
  return s;
}

struct Case {
  const char* name;
  std::string unit;    // the text is this, repeated
  std::string needle;
  bool worst;          // a worst case; else shown for scale only
};

// A list of needles, all replaced by "x".
struct ListCase {
  const char* name;
  std::string unit;
  std::vector<std::string> needles;
};

// Best of three: CPU seconds per byte of replace(emit) over text, which
// returns the replacements (into *count) and hands the pieces to emit.
template <class Replace>
double SecondsPerByte(const std::string& text, std::size_t* count, Replace&& replace) {
  double best = 1e9;
  for (int round = 0; round < 3; ++round) {
    std::size_t bytes = 0;
    const double start = CpuSeconds();
    *count = replace([&bytes](const char*, std::size_t n) { bytes += n; });
    const double seconds = CpuSeconds() - start;
    if (seconds < best) best = seconds;
    if (bytes == 0 && !text.empty()) std::fprintf(stderr, "nothing handed out\n");
  }
  return best / static_cast<double>(text.size());
}

// The replace loop of one needle over text, every match replaced by "x".
double SecondsPerByte(const DbcsSearcher& searcher, const std::string& text, std::size_t* count) {
  return SecondsPerByte(text, count, [&](auto emit) {
    return ReplaceAllPieces(searcher, text.data(), text.size(), "x", 1, emit);
  });
}

// The same for a list.
double SecondsPerByte(const ListSearcher& searcher, const std::string& text, std::size_t* count) {
  const std::vector<std::string> replacements(searcher.NeedleCount(), "x");
  return SecondsPerByte(text, count, [&](auto emit) {
    return ReplaceListPieces(searcher, text.data(), text.size(), replacements, emit);
  });
}

}  // namespace

int main() {
  // The scan compares the needle's two least common bytes: here both 'b'
  // (less common than 'a'), found everywhere, and every candidate fails only
  // halfway through the needle.
  const std::string partial = std::string(32, 'b') + "a" + std::string(31, 'b');
  const Case cases[] = {
      {"repeated partial matches (64 bytes)", "b", partial, true},
      {"a needle of one repeated byte", "a", std::string(64, 'a'), true},
      {"byte matches all on second bytes", "\x81" "a", Repeat("a\x81", 32) + "a", true},
      {"a needle ending in a lead byte", "a\x81", "a\x81", true},
      {"a run of lead bytes, odd needle", "\x81", std::string(33, '\x81'), true},
      {"a match every 10 bytes", "tanuki-\x82\xA0-", "tanuki", true},
      // At memory speed: the shorter text may fit in a cache.
      {"no match (mixed text; for scale)", "line \x95\x5C text data\r\n", "tanuki", false},
  };
  // Lists: a needle that follows the text far before failing, beside one
  // that matches everywhere (the walk by starts hands over to the
  // automaton); a bucket as full as it gets and one past it (the trie),
  // every needle failing only at its end; a needle longer than the eight
  // bytes a bucket compares at once; runs of lead bytes.
  std::vector<std::string> full, pastFull;
  for (std::size_t i = 0; i <= ListSearcher::kMostInBucket; ++i) {
    (i < ListSearcher::kMostInBucket ? full : pastFull).push_back("ab" + std::string(i + 1, 'c') + "Z");
    if (i < ListSearcher::kMostInBucket) pastFull.push_back(full.back());
  }
  const ListCase lists[] = {
      {"list: \"a\" beside a{40}Z in a{n}", "a", {"a", std::string(40, 'a') + "Z"}},
      {"list: a full bucket, each fails late", "ab" + std::string(40, 'c'), full},
      {"list: a bucket past full (the trie)", "ab" + std::string(40, 'c'), pastFull},
      {"list: a needle of 200 bytes", "a", {std::string(200, 'a') + "Z"}},
      {"list: runs of lead bytes", "\x95", {"\x95\x95", "\x95" "a"}},
  };
  const std::size_t small = std::size_t{4} << 20, large = std::size_t{32} << 20;
  std::printf("%-38s %9s %9s %8s %10s\n", "search worst case", "4 MiB", "32 MiB", "ratio", "matches");
  std::printf("%-38s %9s %9s %8s %10s\n", "", "MB/s", "MB/s", "per byte", "(32 MiB)");
  double worst = 0;
  // One row: the searcher over the unit repeated to both lengths.
  auto row = [&](const char* name, const auto& searcher, const std::string& unit, bool worstCase) {
    std::size_t count = 0;
    const double a = SecondsPerByte(searcher, Repeat(unit, small), &count);
    const double b = SecondsPerByte(searcher, Repeat(unit, large), &count);
    const double ratio = b / a;
    if (worstCase && ratio > worst) worst = ratio;
    std::printf("%-38s %9.0f %9.0f %8.2f %10zu\n", name, 1.0 / a / 1048576, 1.0 / b / 1048576, ratio,
                count);
  };
  for (const Case& c : cases) row(c.name, DbcsSearcher(c.needle), c.unit, c.worst);
  for (const ListCase& c : lists) row(c.name, ListSearcher(c.needles), c.unit, true);
  // A quadratic search makes the longer text eight times as dear per byte;
  // memory and caches, up to twice.
  std::printf("worst cases linear (time per byte at 8x the length at most 3x): %s (worst %.2f)\n",
              worst <= 3 ? "met" : "NOT met", worst);
  return 0;
}
