// Fuzz target: the text engine against the literal rules of Reference.h.
//
// Input: a needle field, a replacement field, a start-offset byte, then the
// text (see FuzzSupport.h). The list search gets a list made of the two
// fields (a swap, a needle's tail, a prefix of it, a duplicate), and a list
// of needles of several forms made of the needle (its LFs CR LF or LF, its
// two-byte characters of a lead byte below 0xA0 also with that byte 0x60
// higher), under the rule of starts the start byte picks. The NUL-terminated functions see each string up
// to its first NUL; DbcsFind and DbcsSearcher see every byte. Each call gets
// its own exactly sized copy, so AddressSanitizer catches a read past the
// terminator (or past the length) and a write past the buffer.
#include <cstdint>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "engine/ByteCandidates.h"
#include "engine/DbcsSearch.h"
#include "tests/fuzz/FuzzSupport.h"
#include "engine/ListSearch.h"
#include "engine/NeedleForms.h"
#include "engine/ParallelListSearch.h"
#include "tests/common/Reference.h"
#include "engine/ReplacePieces.h"
#include "engine/DecodeEscapes.h"
#include "engine/ReplaceAll.h"

namespace {

// A heap copy of s with a NUL after it and not one byte more.
std::unique_ptr<char[]> Terminated(const std::string& s) {
  std::unique_ptr<char[]> copy(new char[s.size() + 1]);
  std::memcpy(copy.get(), s.data(), s.size());
  copy[s.size()] = '\0';
  return copy;
}

// A heap copy of exactly s's bytes, without a terminator.
std::unique_ptr<char[]> Unterminated(const std::string& s) {
  std::unique_ptr<char[]> copy(new char[s.size()]);
  std::memcpy(copy.get(), s.data(), s.size());
  return copy;
}

long OffsetOf(const char* hit, const char* base) { return hit ? static_cast<long>(hit - base) : -1; }

// The search from several starts: each start is a character start of its
// own, whatever the bytes before it.
void CheckSearch(const std::string& text, const std::string& needle, std::uint8_t startByte) {
  const std::string cText = fuzz::UpToNul(text);
  const std::string cNeedle = fuzz::UpToNul(needle);
  const DbcsSearcher searcher(needle);  // one searcher over many texts
  const std::size_t starts[] = {0, 1, 2, startByte % (text.size() + 1)};
  for (std::size_t start : starts) {
    if (start <= cText.size()) {
      const std::string from = cText.substr(start);
      const long want = reference::FindFrom(from, 0, cNeedle);
      auto owned = Terminated(from);
      fuzz::Expect(OffsetOf(DbcsStrStr(static_cast<const char*>(owned.get()), cNeedle.c_str()),
                            owned.get()) == want,
                   "DbcsStrStr (const) differs from the reference");
      fuzz::Expect(OffsetOf(DbcsStrStr(owned.get(), cNeedle.c_str()), owned.get()) == want,
                   "DbcsStrStr (mutable) differs from the reference");
    }
    if (start <= text.size()) {
      const std::string from = text.substr(start);
      const long want = reference::FindFrom(from, 0, needle);
      auto owned = Unterminated(from);
      fuzz::Expect(OffsetOf(DbcsFind(owned.get(), from.size(), needle.data(), needle.size()),
                            owned.get()) == want,
                   "DbcsFind differs from the reference");
      fuzz::Expect(OffsetOf(searcher.Find(owned.get(), from.size()), owned.get()) == want,
                   "DbcsSearcher::Find differs from the reference");
    }
  }
}

// Every candidate a scan hands out, as offsets, read from an exactly sized
// copy of the text.
template <class Scan>
std::vector<long> Scanned(const std::string& text, const Probe& probe) {
  auto owned = Unterminated(text);
  Scan scan(owned.get(), owned.get() + text.size(), probe);
  std::vector<long> out;
  const char* block;
  std::uint64_t bits;
  while (scan.Next(block, bits)) {
    fuzz::Expect(bits != 0, "a scan handed out a block without a candidate");
    for (; bits != 0; bits &= bits - 1)
      out.push_back(static_cast<long>(block + LowestBit(bits) - owned.get()));
  }
  return out;
}

// The candidate scans against the definition of a candidate, and the walk
// over every match (as the replace loop makes it) against the reference
// resumed after each match.
void CheckWalk(const std::string& text, const std::string& needle) {
  if (needle.empty()) return;
  const Probe probe = ProbeFor(needle);
  fuzz::Expect(probe.m == needle.size() && probe.at1 < probe.m && probe.at2 < probe.m &&
                   (probe.at1 != probe.at2 || probe.m == 1) &&
                   probe.byte1 == needle[probe.at1] && probe.byte2 == needle[probe.at2],
               "ProbeFor chose places outside the needle or the same place twice");
  std::vector<long> candidates;
  for (std::size_t c = 0; c + needle.size() <= text.size(); ++c)
    if (text[c + probe.at1] == probe.byte1 && text[c + probe.at2] == probe.byte2)
      candidates.push_back(static_cast<long>(c));
  fuzz::Expect(Scanned<PlainCandidateScan>(text, probe) == candidates,
               "the plain candidate scan differs from the definition");
#ifdef SOLMINA_SSE2
  fuzz::Expect(Scanned<Sse2CandidateScan>(text, probe) == candidates,
               "the SSE2 candidate scan differs from the definition");
#endif
  std::vector<long> want;
  for (std::size_t from = 0;;) {
    const long hit = reference::FindFrom(text, from, needle);
    if (hit < 0) break;
    want.push_back(hit);
    from = static_cast<std::size_t>(hit) + needle.size();
  }
  auto owned = Unterminated(text);
  std::vector<long> got;
  DbcsSearcher(needle).ForEachMatch(owned.get(), text.size(), [&](const char* hit) {
    got.push_back(static_cast<long>(hit - owned.get()));
  });
  fuzz::Expect(got == want, "DbcsSearcher::ForEachMatch differs from the reference");
}

void CheckReplaceAll(const std::string& text, const std::string& search,
                     const std::string& replacement) {
  const reference::Replaced want = reference::ReplaceAll(text, search, replacement);
  auto copy = ReplaceAllCopy(Terminated(text).get(), Terminated(search).get(),
                             Terminated(replacement).get());
  fuzz::Expect(copy != nullptr, "ReplaceAllCopy returned null for a text");
  fuzz::ExpectSame(copy.get(), want.text, "ReplaceAllCopy differs from the reference");

  // In place: a result longer than the text is refused and changes nothing.
  auto buffer = Terminated(text);
  const bool refused = replacement.size() > search.size() && want.count > 0 && !search.empty();
  const bool ok = ReplaceAllInPlace(buffer.get(), Terminated(search).get(),
                                    Terminated(replacement).get());
  fuzz::Expect(ok == !refused, "ReplaceAllInPlace accepted a growing result or refused a fitting one");
  fuzz::ExpectSame(buffer.get(), refused ? text : want.text,
                   "ReplaceAllInPlace differs from the reference");
}

// The list's replace loop against the reference's list, on an exactly
// sized copy of the text: the needle and replacement swapped both ways, the
// needle without its first byte, its first half, and the needle again
// (which the first pair wins); in one walk, and in pieces on two threads.
void CheckList(const std::string& text, const std::string& needle, const std::string& replacement) {
  const std::vector<reference::Pair> pairs = {
      {needle, replacement}, {replacement, needle}, {needle.empty() ? "" : needle.substr(1), "1"},
      {needle.substr(0, needle.size() / 2), "2"}, {needle, "3"}};
  std::vector<std::string> searches, replacements;
  for (const auto& p : pairs) {
    searches.push_back(p.search);
    replacements.push_back(p.replacement);
  }
  std::vector<std::size_t> counts(pairs.size(), 0), wantCounts;
  const reference::Replaced want = reference::ReplaceList(text, pairs, &wantCounts);
  auto owned = Unterminated(text);
  std::string got;
  const std::size_t count = ReplaceListPieces(
      ListSearcher(searches), owned.get(), text.size(), replacements,
      [&got](const char* p, std::size_t n) { got.append(p, n); }, counts.data());
  fuzz::ExpectSame(got, want.text, "ReplaceListPieces differs from the reference");
  fuzz::Expect(count == want.count && counts == wantCounts,
               "ReplaceListPieces counted differently from the reference");

  // The same in pieces of a third of the text, searched on a second thread too.
  ParallelListWalk::Plan plan;
  plan.pieceBytes = text.size() / 3 + 1;
  plan.workers = 1;
  if (!ParallelListWalk::Worthwhile(text.size(), plan)) return;
  std::vector<std::size_t> pieceCounts(pairs.size(), 0);
  std::string inPieces;
  const std::size_t pieceCount = ReplaceListPieces(
      ListSearcher(searches), owned.get(), text.size(), replacements,
      [&inPieces](const char* p, std::size_t n) { inPieces.append(p, n); }, pieceCounts.data(), plan);
  fuzz::ExpectSame(inPieces, want.text, "ReplaceListPieces in pieces differs from the reference");
  fuzz::Expect(pieceCount == want.count && pieceCounts == wantCounts,
               "ReplaceListPieces in pieces counted differently from the reference");
}

// The places of needle: each LF a line end of two forms, each two-byte
// character of a lead byte below 0xA0 of two codes (that lead and the one
// 0x60 higher), any other byte as it is.
reference::Places PlacesOf(const std::string& needle) {
  reference::Places places;
  for (std::size_t i = 0; i < needle.size();) {
    const unsigned char c = static_cast<unsigned char>(needle[i]);
    if (c == '\n') {
      places.push_back({"\n", "\r\n"});
      ++i;
    } else if (c >= 0x81 && c <= 0x9F && i + 1 < needle.size()) {
      places.push_back({needle.substr(i, 2), std::string{static_cast<char>(c + 0x60), needle[i + 1]}});
      i += 2;
    } else {
      places.push_back({needle.substr(i, 1)});
      ++i;
    }
  }
  return places;
}

// The list search with needles of several forms against the reference's
// list of places: the needle's places, those of its second half, the
// replacement as it is; both walks, and in pieces on two threads.
void CheckFormedList(const std::string& text, const std::string& needle, const std::string& replacement,
                     std::uint8_t startByte) {
  const CharacterStarts rules[] = {CharacterStarts::ShiftJis, CharacterStarts::EveryByte, CharacterStarts::EvenOffset};
  const reference::Characters characters[] = {reference::Characters::ShiftJis, reference::Characters::Bytes,
                                              reference::Characters::BytePairs};
  const CharacterStarts starts = rules[startByte % 3];
  reference::Places literal;
  for (std::size_t i = 0; i < replacement.size(); ++i) literal.push_back({replacement.substr(i, 1)});
  const std::vector<reference::Places> all = {PlacesOf(needle), PlacesOf(needle.substr(needle.size() / 2)), literal};
  std::vector<NeedleForms> needles;
  for (const reference::Places& p : all) {
    NeedleForms forms;
    for (const auto& ways : p) forms.AppendChoice(ways);
    needles.push_back(forms);
  }
  const std::vector<std::string> replacements = {"<0>", "<1>", "<2>"};
  std::vector<std::size_t> wantCounts, counts(3, 0);
  const reference::Replaced want =
      reference::ReplaceListOfPlaces(text, all, replacements, &wantCounts, characters[startByte % 3]);
  auto owned = Unterminated(text);
  const ListSearcher searcher(needles, starts);
  std::string got;
  const std::size_t count = ReplaceListPieces(searcher, owned.get(), text.size(), replacements,
                                              [&got](const char* p, std::size_t n) { got.append(p, n); },
                                              counts.data());
  fuzz::ExpectSame(got, want.text, "ReplaceListPieces of forms differs from the reference");
  fuzz::Expect(count == want.count && counts == wantCounts,
               "ReplaceListPieces of forms counted differently from the reference");
  std::vector<std::pair<const char*, std::size_t>> walked, byAutomaton;
  searcher.ForEachMatch(owned.get(), text.size(), [&](const char* hit, std::size_t n) { walked.emplace_back(hit, n); });
  searcher.ForEachMatchByAutomaton(owned.get(), text.size(),
                                   [&](const char* hit, std::size_t n) { byAutomaton.emplace_back(hit, n); });
  fuzz::Expect(walked == byAutomaton, "the automaton's walk of forms differs from the walk by starts");
  ParallelListWalk::Plan plan;
  plan.pieceBytes = text.size() / 3 + 1;
  plan.workers = 1;
  if (!ParallelListWalk::Worthwhile(text.size(), plan)) return;
  std::string inPieces;
  ReplaceListPieces(searcher, owned.get(), text.size(), replacements,
                    [&inPieces](const char* p, std::size_t n) { inPieces.append(p, n); }, nullptr, plan);
  fuzz::ExpectSame(inPieces, want.text, "ReplaceListPieces of forms in pieces differs from the reference");
}

void CheckDecode(const std::string& typed) {
  auto buffer = Terminated(typed);
  DecodeEscapes(buffer.get());
  fuzz::ExpectSame(buffer.get(), reference::DecodeEscapes(typed),
                   "DecodeEscapes differs from the reference");
  if (typed.find('\r') == std::string::npos)
    fuzz::ExpectSame(buffer.get(), reference::DecodeEscapesFourSteps(typed),
                     "DecodeEscapes differs from the four steps on a text without CR");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  fuzz::FieldReader input(data, size);
  const std::string needle = input.Field();
  const std::string replacement = fuzz::UpToNul(input.Field());
  const std::uint8_t startByte = input.Byte();
  const std::string text = input.Rest();

  CheckSearch(text, needle, startByte);
  CheckWalk(text, needle);
  CheckList(text, needle, replacement);
  CheckFormedList(text, needle, replacement, startByte);
  const std::string cText = fuzz::UpToNul(text);
  const std::string cNeedle = fuzz::UpToNul(needle);
  CheckReplaceAll(cText, cNeedle, replacement);
  CheckDecode(cText);
  CheckDecode(cNeedle);
  CheckDecode(replacement);
  return 0;
}
