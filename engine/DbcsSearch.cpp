// The parts of the double-byte-aware search that need no inlining: the
// needle's table, the automaton of the rare costly texts, and the plain
// searches of one call.
#include "engine/DbcsSearch.h"

#include <cstring>

namespace {

// How common a byte is in the text this tool meets, roughly (only the order
// counts): line ends and spaces; the lead bytes of kana, punctuation and the
// common kanji; lower-case letters by their frequency in English; digits;
// any byte that can follow a lead byte; upper-case letters; the rest.
int Commonness(unsigned char c) {
  static const char kByFrequency[] = "etaoinshrdlcumwfgypbvkjxqz";
  if (c >= 'a' && c <= 'z')
    return 200 - 4 * static_cast<int>(std::strchr(kByFrequency, c) - kByFrequency);
  if (c >= 'A' && c <= 'Z')
    return 90 - 2 * static_cast<int>(std::strchr(kByFrequency, c - 'A' + 'a') - kByFrequency);
  if (c == ' ' || c == '\r' || c == '\n') return 250;
  if (c >= 0x81 && c <= 0x83) return 240;
  if (c >= 0x88 && c <= 0x9F) return 160;
  if (c >= '0' && c <= '9') return 120;
  if (c >= 0x40 && c <= 0xFC && c != 0x7F) return 110;
  if (c >= 0x21 && c <= 0x3F) return 100;
  return 20;
}

}  // namespace

Probe ProbeFor(const std::string& needle) {
  Probe probe;
  probe.m = needle.size();
  auto rarer = [&needle](std::size_t i, std::size_t j) {
    return Commonness(static_cast<unsigned char>(needle[i])) <
           Commonness(static_cast<unsigned char>(needle[j]));
  };
  for (std::size_t i = 1; i < probe.m; ++i)
    if (rarer(i, probe.at1)) probe.at1 = i;
  probe.at2 = probe.at1 == 0 && probe.m > 1 ? 1 : 0;
  for (std::size_t i = 0; i < probe.m; ++i)
    if (i != probe.at1 && rarer(i, probe.at2)) probe.at2 = i;
  probe.byte1 = needle[probe.at1];
  probe.byte2 = needle[probe.at2];
  return probe;
}

DbcsSearcher::DbcsSearcher(std::string needle, CharacterStarts starts)
    : needle_(std::move(needle)), starts_(starts) {
  const std::size_t m = needle_.size();
  if (m > 0) probe_ = ProbeFor(needle_);
  if (m < 3) return;
  border_.assign(m, 0);
  std::size_t k = 0;
  for (std::size_t i = 1; i < m; ++i) {
    while (k > 0 && needle_[i] != needle_[k]) k = border_[k - 1];
    if (needle_[i] == needle_[k]) ++k;
    border_[i] = k;
  }
}

const char* DbcsSearcher::FindByAutomaton(const char* from, const char* end,
                                          const char* base) const {
  const std::size_t m = needle_.size();
  std::size_t matched = 0;  // needle bytes matched so far, ending at the byte before p
  for (const char* p = from; p < end; ++p) {
    while (matched > 0 && *p != needle_[matched]) matched = border_[matched - 1];
    if (*p == needle_[matched]) ++matched;
    if (matched == m) {
      const char* hit = p + 1 - m;
      if (StartsCharacter(starts_, base, hit)) return hit;
      base = hit + 1;
      matched = border_[m - 1];
    }
  }
  return nullptr;
}

const char* DbcsStrStr(const char* text, const char* needle) {
  if (!text || !needle) return nullptr;
  return DbcsSearcher(needle).Find(text, std::strlen(text));
}

char* DbcsStrStr(char* text, const char* needle) {
  return const_cast<char*>(DbcsStrStr(static_cast<const char*>(text), needle));
}

const char* DbcsFind(const char* text, std::size_t length, const char* needle,
                     std::size_t needleLength) {
  if (!text || !needle) return nullptr;
  return DbcsSearcher(std::string(needle, needleLength)).Find(text, length);
}
