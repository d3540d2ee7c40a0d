// bench-forms: the lists of the benchmark's searches of many forms.
//
//   bench-forms long CHARACTERS OUT   writes a list of two pairs to OUT, the
//                                     first's search CHARACTERS characters
//                                     long (kana, kanji, letters, ∵ and ￢,
//                                     which code page 932 holds under two
//                                     and three codes, and a line end every
//                                     40 characters or so)
//   bench-forms forty OUT             writes 40 pairs, each search nine of
//                                     Ⅰ to Ⅸ (two codes each) with a line
//                                     end between two: 2^17 forms with the
//                                     line ends kept
//
// The lists are UTF-8, as a user's editor writes them; a fixed generator:
// the same lists every time.
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>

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

int Long(unsigned long characters, const char* out) {
  // あ い う 漢 字 a b ∵ ￢
  const char* const pool[] = {"\xE3\x81\x82", "\xE3\x81\x84", "\xE3\x81\x86", "\xE6\xBC\xA2", "\xE5\xAD\x97",
                              "a",            "b",            "\xE2\x88\xB5", "\xEF\xBF\xA2"};
  XorShift random;
  std::string search;
  for (unsigned long i = 0; i < characters; ++i) {
    if (random() % 40 == 0) {
      search += "\\n";
      continue;
    }
    search += pool[random() % (sizeof pool / sizeof pool[0])];
  }
  std::ofstream(out, std::ios::binary) << search << "\tX\ntanuki\tkitsune\n";
  return 0;
}

int Forty(const char* out) {
  XorShift random;
  std::string list;
  for (int pair = 0; pair < 40; ++pair) {
    for (int k = 0; k < 9; ++k) {
      // Ⅰ to Ⅸ: U+2160 to U+2168, E2 85 A0 to E2 85 A8.
      list += "\xE2\x85";
      list += static_cast<char>(0xA0 + random() % 9);
      if (k < 8) list += "\\n";
    }
    list += std::to_string(pair) + "\tX" + std::to_string(pair) + "\n";
  }
  std::ofstream(out, std::ios::binary) << list;
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  const std::string mode = argc > 1 ? argv[1] : "";
  if (mode == "long" && argc == 4) return Long(std::strtoul(argv[2], nullptr, 10), argv[3]);
  if (mode == "forty" && argc == 3) return Forty(argv[2]);
  std::fprintf(stderr, "usage: bench-forms long CHARACTERS OUT | forty OUT\n");
  return 2;
}
