// Writes the benchmark's data, the same bytes on every machine (a fixed
// xorshift generator, no library randomness):
//   big.txt     200 MB of CR LF lines of 40 to 120 bytes mixing ASCII words
//               and two-byte Shift-JIS-like characters (about a fifth of the
//               second bytes 0x5C), the word "tanuki" about once per ten
//               lines, and about once per thousand lines a trap: a two-byte
//               character whose second byte is 't', then "anuki". A
//               double-byte-aware tool must leave the traps alone.
//   files/NNNN.txt  2000 files of 50 KB made the same way.
//   small/NNNN  5000 files of about 4 KB made the same way, named without an
//               extension: 5000 bare names then fit one Windows command
//               line (32767 characters).
//   line.txt    one 100 MB line without a line break, "tanuki" every 10 bytes.
// Prints the number of words and traps of each set, for the report.
//
// Usage: GenerateData <folder>
#include <cstdint>
#include <cstdio>
#include <string>

namespace {

constexpr char kWord[] = "tanuki";

class Random {
 public:
  explicit Random(std::uint64_t seed) : state_(seed * 0x9E3779B97F4A7C15ull + 1) {}
  std::uint32_t Next() {
    state_ ^= state_ << 13;
    state_ ^= state_ >> 7;
    state_ ^= state_ << 17;
    return static_cast<std::uint32_t>(state_ >> 16);
  }
  int Below(int n) { return static_cast<int>(Next() % static_cast<std::uint32_t>(n)); }

 private:
  std::uint64_t state_;
};

const char* const kVocabulary[] = {"the", "file", "line", "text", "kana", "data", "run",
                                   "edit", "menu", "list", "path", "mode", "code", "page",
                                   "byte", "word", "open", "save", "form", "item"};

// A two-byte character: lead 0x81..0x9F or 0xE0..0xEF; second byte 0x40..0xFC
// without 0x7F, a fifth of them 0x5C, never 't' (that is for the traps).
void AppendKanji(Random& random, std::string& out) {
  const int lead = random.Below(2) ? 0x81 + random.Below(0x1F) : 0xE0 + random.Below(0x10);
  int trail;
  if (random.Below(5) == 0) {
    trail = 0x5C;
  } else {
    do trail = 0x40 + random.Below(0xFD - 0x40);
    while (trail == 0x7F || trail == 't');
  }
  out += static_cast<char>(lead);
  out += static_cast<char>(trail);
}

struct Counts {
  long words = 0;
  long traps = 0;
};

// One line of 40 to 120 bytes before its CR LF.
void AppendLine(Random& random, std::string& out, Counts& counts) {
  const std::size_t start = out.size();
  const std::size_t length = 40 + static_cast<std::size_t>(random.Below(81));
  const bool word = random.Below(10) == 0;
  const bool trap = random.Below(1000) == 0;
  std::size_t wordAt = word ? static_cast<std::size_t>(random.Below(30)) : SIZE_MAX;
  std::size_t trapAt = trap ? static_cast<std::size_t>(random.Below(30)) : SIZE_MAX;
  while (out.size() - start < length) {
    const std::size_t at = out.size() - start;
    if (at >= wordAt) {
      out += kWord;
      out += ' ';
      ++counts.words;
      wordAt = SIZE_MAX;
    } else if (at >= trapAt) {
      out += static_cast<char>(0x83);
      out += kWord;  // 0x83 't' is one character; "anuki" follows it
      out += ' ';
      ++counts.traps;
      trapAt = SIZE_MAX;
    } else if (random.Below(2)) {
      for (int n = 1 + random.Below(4); n > 0; --n) AppendKanji(random, out);
    } else {
      out += kVocabulary[random.Below(20)];
      out += ' ';
    }
  }
  out += "\r\n";
}

bool WriteFile(const std::string& path, const std::string& bytes) {
  std::FILE* f = std::fopen(path.c_str(), "wb");
  if (!f) return false;
  const bool ok = std::fwrite(bytes.data(), 1, bytes.size(), f) == bytes.size();
  return std::fclose(f) == 0 && ok;
}

// Lines until size bytes are reached.
std::string Lines(Random& random, std::size_t size, Counts& counts) {
  std::string out;
  out.reserve(size + 256);
  while (out.size() < size) AppendLine(random, out, counts);
  return out;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: GenerateData <folder>\n");
    return 2;
  }
  const std::string folder = argv[1];

  Random random(1);
  Counts big;
  if (!WriteFile(folder + "/big.txt", Lines(random, 200u << 20, big))) return 1;

  Counts small;
  for (int i = 0; i < 2000; ++i) {
    char name[32];
    std::snprintf(name, sizeof name, "/files/%04d.txt", i);
    if (!WriteFile(folder + name, Lines(random, 50u << 10, small))) return 1;
  }

  Counts fourK;
  for (int i = 0; i < 5000; ++i) {
    char name[32];
    std::snprintf(name, sizeof name, "/small/%04d", i);
    if (!WriteFile(folder + name, Lines(random, 4u << 10, fourK))) return 1;
  }

  std::string line;
  line.reserve(100u << 20);
  long lineWords = 0;
  while (line.size() + 10 <= (100u << 20)) {
    line += kWord;
    line += "-\x82\xA0-";  // 4 more bytes: a two-byte character between dashes
    ++lineWords;
  }
  if (!WriteFile(folder + "/line.txt", line)) return 1;

  std::printf("big.txt words=%ld traps=%ld\n", big.words, big.traps);
  std::printf("files words=%ld traps=%ld\n", small.words, small.traps);
  std::printf("small words=%ld traps=%ld\n", fourK.words, fourK.traps);
  std::printf("line.txt words=%ld traps=0\n", lineWords);
  return 0;
}
