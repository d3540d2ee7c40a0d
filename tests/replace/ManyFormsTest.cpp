// Searches of many forms as a run applies them: random Shift-JIS pairs
// whose searches hold many characters that code page 932 holds under two
// or three codes and many line ends (up to thousands of millions of forms),
// rewritten by the PairSet over files that hold those characters in any
// of their codes, against the literal reference that tries every way of
// every place. With the line ends kept (an LF of a search is CR LF or LF,
// an LF of a replacement the file's own) and over a file in text form
// (every line end CR LF), small files and files of megabytes (searched on
// several threads).
#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "replace/PairSet.h"
#include "tests/common/Matchers.h"
#include "tests/common/Reference.h"

namespace {

// The characters of these searches, each with every code it has: Ⅰ to Ⅸ
// (NEC 8754.., IBM FA4A..), ￢ (81CA, EEF9, FA54), 纊 (ED40, FA5C), and
// characters of one code: a, 表 (95 5C), ｱ (B1).
std::vector<std::vector<std::string>> Characters() {
  std::vector<std::vector<std::string>> all;
  for (int k = 0; k < 9; ++k)
    all.push_back({std::string{'\x87', static_cast<char>(0x54 + k)}, std::string{'\xFA', static_cast<char>(0x4A + k)}});
  all.push_back({"\x81\xCA", "\xEE\xF9", "\xFA\x54"});
  all.push_back({"\xED\x40", "\xFA\x5C"});
  all.push_back({"a"});
  all.push_back({"\x95\x5C"});
  all.push_back({"\xB1"});
  return all;
}

const std::vector<std::string> kLineEnd = {"\n"};

struct Search {
  std::string typed;        // in one code per character, LF for a line end
  reference::Places places;  // the ways of each character; a line end's are set by the case
};

// A search of length characters, about one in lineEvery a line end.
Search DrawSearch(std::mt19937& random, std::size_t length, unsigned lineEvery) {
  const auto characters = Characters();
  Search s;
  for (std::size_t i = 0; i < length; ++i) {
    if (random() % lineEvery == 0) {
      s.typed += "\n";
      s.places.push_back(kLineEnd);
      continue;
    }
    const auto& codes = characters[random() % characters.size()];
    s.typed += codes[random() % codes.size()];
    s.places.push_back(codes);
  }
  return s;
}

// The places with each line end written as lineEnds.
reference::Places WithLineEnds(reference::Places places, const std::vector<std::string>& lineEnds) {
  for (auto& p : places)
    if (p == kLineEnd) p = lineEnds;
  return places;
}

// A file's bytes: forms of the searches (now and then broken off) in codes
// and line ends drawn, between other characters and line ends (CR LF, LF
// or lone CR, when lineEnds lets the file have them).
std::string DrawFile(std::mt19937& random, const std::vector<Search>& searches, std::size_t parts,
                     const std::vector<std::string>& lineEnds) {
  const auto characters = Characters();
  std::string file;
  for (std::size_t i = 0; i < parts; ++i) {
    if (random() % 3 == 0) {
      const auto& codes = characters[random() % characters.size()];
      file += random() % 4 ? codes[random() % codes.size()] : lineEnds[random() % lineEnds.size()];
      continue;
    }
    const reference::Places places = WithLineEnds(searches[random() % searches.size()].places, lineEnds);
    std::string form;
    for (const auto& ways : places) form += ways[random() % ways.size()];
    if (random() % 3 == 0) form.resize(random() % (form.size() + 1));
    file += form;
  }
  return file;
}

struct Run {
  std::string bytes;
  std::size_t replacements = 0;
  std::vector<std::size_t> counts;
};

Run RewriteFile(const Matcher& replacer, const std::string& bytes) {
  Run r;
  r.counts.assign(replacer.PairCount(), 0);
  r.replacements = replacer.RewriteFileBytes(bytes.data(), bytes.size(),
                                             [&r](const char* p, std::size_t n) { r.bytes.append(p, n); },
                                             r.counts.data());
  return r;
}

// count pairs of searches drawn, in a file of parts parts: the file as the
// reference has it, line ends kept and in text form.
void ExpectAsReference(std::mt19937& random, std::size_t count, std::size_t searchLength, std::size_t parts) {
  std::vector<Search> searches;
  std::vector<ReplacePair> pairs;
  for (std::size_t i = 0; i < count; ++i) {
    searches.push_back(DrawSearch(random, 1 + random() % searchLength, 2 + random() % 4));
    pairs.push_back({searches.back().typed, "<" + std::to_string(i) + "\n>"});
  }
  const PairSet replacer(pairs);
  std::string what = "searches";
  for (const Search& s : searches) what += " [" + s.typed + "]";
  {
    SCOPED_TRACE("line ends kept");
    const std::vector<std::string> either = {"\n", "\r\n"};
    std::vector<reference::Places> places;
    std::vector<std::string> replacements;
    for (std::size_t i = 0; i < count; ++i) {
      places.push_back(WithLineEnds(searches[i].places, either));
      replacements.push_back("<" + std::to_string(i) + "\r>");  // the file's own line end: CR here
    }
    const std::string file = DrawFile(random, searches, parts, {"\n", "\r\n", "\r"});
    std::vector<std::size_t> counts;
    const reference::Replaced want = reference::ReplaceListOfPlaces(file, places, replacements, &counts);
    const Matcher* kept = replacer.MatcherFor(FileKind{FileEncoding::ShiftJis, LineEnds::KeptCr});
    ASSERT_NE(kept, nullptr);
    const Run got = RewriteFile(*kept, file);
    ASSERT_EQ(got.bytes, want.text) << what;
    ASSERT_EQ(got.replacements, want.count) << what;
    ASSERT_EQ(got.counts, counts) << what;
  }
  {
    SCOPED_TRACE("text form");
    std::vector<reference::Places> places;
    std::vector<std::string> replacements;
    for (std::size_t i = 0; i < count; ++i) {
      places.push_back(WithLineEnds(searches[i].places, {"\r\n"}));
      replacements.push_back(reference::FileBytesOfText(pairs[i].replacement));
    }
    const std::string file = DrawFile(random, searches, parts, {"\r\n"});
    std::vector<std::size_t> counts;
    const reference::Replaced want = reference::ReplaceListOfPlaces(file, places, replacements, &counts);
    const Run got = RewriteFile(ShiftJisMatcher(replacer), file);
    ASSERT_EQ(got.bytes, want.text) << what;
    ASSERT_EQ(got.replacements, want.count) << what;
    ASSERT_EQ(got.counts, counts) << what;
  }
}

TEST(ManyForms, RandomPairsAsTheReference) {
  std::mt19937 random(2160);
  for (int i = 0; i < 600; ++i) {
    ExpectAsReference(random, 1 + random() % 4, 40, 1 + random() % 30);
    if (HasFatalFailure()) return;
  }
}

// Files of megabytes, which the list search cuts into pieces for its threads.
TEST(ManyForms, LargeFilesAsTheReference) {
  std::mt19937 random(2161);
  for (int i = 0; i < 3; ++i) {
    ExpectAsReference(random, 2 + random() % 3, 30, 120000);
    if (HasFatalFailure()) return;
  }
}

}  // namespace
