// The regular-expression rewrite of one file, for the benchmark's rows of
// patterns (bench/regex.sh), and the prose it runs on.
//
//   bench-pattern prose MB SJIS_OUT UTF8_OUT
//       about MB megabytes of Japanese prose (sentences of public-domain
//       novels with dates, katakana words and 関数/変数 mixed in by a fixed
//       generator), CR LF lines, as Shift-JIS and as UTF-8
//   bench-pattern regex ENCODING PATTERN REPLACEMENT FILE
//   bench-pattern literal ENCODING SEARCH REPLACEMENT FILE
//       reads FILE whole, rewrites it as a file in text form (the pattern
//       set, or the literal search of the engine) and writes it back; prints
//       the replacements and the seconds of the rewrite alone.
//       ENCODING: sjis or utf-8.
#include <chrono>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "charset/Cp932Text.h"
#include "engine/DbcsSearch.h"
#include "engine/ReplacePieces.h"
#include "pattern/PatternSet.h"

namespace {

bool ReadWhole(const char* path, std::string& bytes) {
  std::FILE* f = std::fopen(path, "rb");
  if (!f) return false;
  std::fseek(f, 0, SEEK_END);
  const long size = std::ftell(f);
  std::fseek(f, 0, SEEK_SET);
  bytes.resize(static_cast<std::size_t>(size));
  const bool read = std::fread(&bytes[0], 1, bytes.size(), f) == bytes.size();
  std::fclose(f);
  return read;
}

bool WriteWhole(const char* path, const std::string& bytes) {
  std::FILE* f = std::fopen(path, "wb");
  if (!f) return false;
  const bool written = std::fwrite(bytes.data(), 1, bytes.size(), f) == bytes.size();
  return std::fclose(f) == 0 && written;
}

// 夏目漱石「坊っちゃん」「吾輩は猫である」, 芥川龍之介「羅生門」(public domain),
// with words of a program's manual among them.
const char* const kSentences[] = {
    "親譲りの無鉄砲で小供の時から損ばかりしている。",
    "小学校に居る時分学校の二階から飛び降りて一週間ほど腰を抜かした事がある。",
    "なぜそんな無闇をしたと聞く人があるかも知れぬ。",
    "別段深い理由でもない。",
    "吾輩は猫である。名前はまだ無い。",
    "どこで生れたかとんと見当がつかぬ。",
    "何でも薄暗いじめじめした所でニャーニャー泣いていた事だけは記憶している。",
    "ある日の暮方の事である。一人の下人が、羅生門の下で雨やみを待っていた。",
    "広い門の下には、この男のほかに誰もいない。",
    "この関数の戻り値は、呼び出し元の変数に格納される。",
    "変数の名前には、コンピュータが読めるアルファベットを使う。",
    "サーバーのデータベースにアクセスするには、パスワードが必要だ。",
    "次のバージョンでは、インターフェースとドキュメントを改める。",
};

std::string Prose(std::size_t megabytes) {
  std::string utf8;
  const std::size_t target = megabytes << 20;
  std::uint32_t state = 2463534242u;
  auto next = [&state] {
    state ^= state << 13;
    state ^= state >> 17;
    state ^= state << 5;
    return state;
  };
  const std::size_t n = sizeof kSentences / sizeof kSentences[0];
  while (utf8.size() < target) {
    for (unsigned s = 1 + next() % 4; s > 0; --s) {
      utf8 += kSentences[next() % n];
      if (next() % 8 == 0) {
        char date[32];
        const unsigned year = 1900 + next() % 200, month = 1 + next() % 12, day = 1 + next() % 28;
        std::snprintf(date, sizeof date, "%04u-%02u-%02u、", year, month, day);
        utf8 += date;
      }
    }
    utf8 += "\r\n";
  }
  return utf8;
}

int Usage() {
  std::fprintf(stderr,
               "usage: bench-pattern prose MB SJIS_OUT UTF8_OUT\n"
               "       bench-pattern regex|literal sjis|utf-8 SEARCH REPLACEMENT FILE\n");
  return 2;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc == 5 && std::strcmp(argv[1], "prose") == 0) {
    const std::string utf8 = Prose(std::stoul(argv[2]));
    std::string sjis;
    if (!Utf8ToCp932(utf8, sjis)) {
      std::fprintf(stderr, "bench-pattern: the prose has a character code page 932 lacks\n");
      return 1;
    }
    return WriteWhole(argv[3], sjis) && WriteWhole(argv[4], utf8) ? 0 : 1;
  }
  if (argc != 6) return Usage();
  const std::string mode = argv[1], encodingName = argv[2];
  const bool sjis = encodingName == "sjis";
  if (!sjis && encodingName != "utf-8") return Usage();
  std::string bytes;
  if (!ReadWhole(argv[5], bytes)) {
    std::fprintf(stderr, "bench-pattern: cannot read %s\n", argv[5]);
    return 1;
  }
  std::string out;
  out.reserve(bytes.size() + bytes.size() / 8);
  std::size_t replacements = 0;
  const auto t0 = std::chrono::steady_clock::now();
  if (mode == "regex") {
    PatternKind kind;
    kind.encoding = sjis ? FileEncoding::ShiftJis : FileEncoding::Utf8;
    kind.lineEnds = PatternLineEnds::FileCrLf;
    PatternFault fault;
    auto set = PatternSet::Compile({{argv[3], argv[4]}}, kind, &fault);
    if (!set) {
      std::fprintf(stderr, "bench-pattern: the pattern does not compile: %s\n", fault.message.c_str());
      return 2;
    }
    const SearchResult r =
        set->Rewrite(bytes.data(), bytes.size(), [&out](const char* p, std::size_t n) { out.append(p, n); });
    if (r.outcome != SearchOutcome::Done) {
      std::fprintf(stderr, "bench-pattern: the search did not finish\n");
      return 1;
    }
    replacements = r.matches;
  } else if (mode == "literal") {
    std::string search = argv[3], replacement = argv[4];
    if (sjis && (!Utf8ToCp932(argv[3], search) || !Utf8ToCp932(argv[4], replacement))) return Usage();
    const DbcsSearcher searcher(search, sjis ? CharacterStarts::ShiftJis : CharacterStarts::EveryByte);
    replacements = ReplaceAllPieces(searcher, bytes.data(), bytes.size(), replacement.data(), replacement.size(),
                                    [&out](const char* p, std::size_t n) { out.append(p, n); });
  } else {
    return Usage();
  }
  const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
  if (!WriteWhole(argv[5], out)) {
    std::fprintf(stderr, "bench-pattern: cannot write %s\n", argv[5]);
    return 1;
  }
  std::printf("%zu %.3f\n", replacements, seconds);
  return 0;
}
