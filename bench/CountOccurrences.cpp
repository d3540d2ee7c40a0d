// Counts the non-overlapping byte occurrences of a word in files, summed:
// the benchmark's count of the replacements a tool made (each one leaves
// the replacement word behind once, wherever it stands).
//
// Usage: CountOccurrences WORD FILE...
#include <cstdio>
#include <cstring>
#include <string>

int main(int argc, char** argv) {
  if (argc < 3) {
    std::fprintf(stderr, "usage: CountOccurrences WORD FILE...\n");
    return 2;
  }
  const std::string word = argv[1];
  long long count = 0;
  for (int i = 2; i < argc; ++i) {
    std::FILE* f = std::fopen(argv[i], "rb");
    if (!f) {
      std::fprintf(stderr, "CountOccurrences: %s: cannot open\n", argv[i]);
      return 1;
    }
    std::string bytes;
    char block[1 << 16];
    for (std::size_t n; (n = std::fread(block, 1, sizeof block, f)) > 0;) bytes.append(block, n);
    std::fclose(f);
    for (std::size_t at = bytes.find(word); at != std::string::npos; at = bytes.find(word, at + word.size()))
      ++count;
  }
  std::printf("%lld\n", count);
  return 0;
}
