// The characters around and inside a match, read in the file's encoding,
// and the rules of MatchAcceptance.h on them.
#include "charset/MatchAcceptance.h"

#include <vector>

#include "charset/CharacterFold.h"
#include "charset/Cp932Character.h"
#include "charset/Unicode.h"
#include "charset/WordKind.h"
#include "engine/CharacterRule.h"

namespace {

constexpr char32_t kNone = 0xFFFFFFFF;  // no character: of no kind, composing with nothing

// Every code of code page 932 as its code point (kNone where it is none),
// decoded once by the platform's converter: a byte at [b], a lead byte and
// its trail at [256 * lead + trail].
const std::vector<char32_t>& Cp932Table() {
  static const std::vector<char32_t> table = [] {
    std::vector<char32_t> all(std::size_t{256} * 256, kNone);
    for (int b = 0; b < 256; ++b) {
      if (IsLeadByte(static_cast<unsigned char>(b))) continue;
      const char code = static_cast<char>(b);
      char32_t c;
      if (cp932char::Decode(&code, 1, c)) all[b] = c;
    }
    for (int lead = 0x81; lead <= 0xFC; ++lead) {
      if (!IsLeadByte(static_cast<unsigned char>(lead))) continue;
      for (int trail = 0x40; trail <= 0xFC; ++trail) {
        const char code[2] = {static_cast<char>(lead), static_cast<char>(trail)};
        char32_t c;
        if (trail != 0x7F && cp932char::Decode(code, 2, c)) all[256 * lead + trail] = c;
      }
    }
    return all;
  }();
  return table;
}

bool IsContinuation(unsigned char b) { return (b & 0xC0) == 0x80; }

char32_t DecodeUtf8(const unsigned char* b, std::size_t length) {
  if (length == 1) return b[0];
  char32_t c = b[0] & (0x7F >> length);
  for (std::size_t k = 1; k < length; ++k) c = (c << 6) | (b[k] & 0x3F);
  return c;
}

bool Composes(char32_t base, char32_t mark) { return HalfWidthComposed(base, mark) != 0; }

WordKind KindOf(char32_t c) { return c == kNone ? WordKind::Other : WordKindOf(c); }

}  // namespace

std::size_t Cp932CharacterBefore(const char* bytes, std::size_t from, std::size_t p) {
  // bytes[q, p - 1) are lead bytes and q starts a character (the byte before
  // it is no lead byte, or q is from): from q they pair up, so p - 1 starts
  // a character exactly when it is an even distance from q.
  std::size_t q = p - 1;
  while (q > from && IsLeadByte(bytes[q - 1])) --q;
  return ((p - 1 - q) & 1) == 0 ? p - 1 : p - 2;
}

MatchAcceptance::MatchAcceptance(FileEncoding encoding, const char* bytes, std::size_t n)
    : encoding_(encoding), bytes_(reinterpret_cast<const unsigned char*>(bytes)), n_(n) {}

MatchAcceptance::Character MatchAcceptance::At(std::size_t p) const {
  const unsigned char* b = bytes_ + p;
  const std::size_t left = n_ - p;
  switch (encoding_) {
    case FileEncoding::ShiftJis:
      if (!IsLeadByte(b[0])) return {Cp932Table()[b[0]], p, p + 1};
      if (left < 2) return {kNone, p, p + 1};
      return {Cp932Table()[256 * b[0] + b[1]], p, p + 2};
    case FileEncoding::Utf16Le:
    case FileEncoding::Utf16Be: {
      if (left < 2) return {kNone, p, n_};
      const bool big = encoding_ == FileEncoding::Utf16Be;
      auto unit = [&](std::size_t k) -> char32_t { return big ? (b[k] << 8) | b[k + 1] : b[k] | (b[k + 1] << 8); };
      const char32_t u = unit(0);
      if (IsHighSurrogate(u) && left >= 4 && IsLowSurrogate(unit(2))) return {CodePointOfPair(u, unit(2)), p, p + 4};
      return {IsHighSurrogate(u) || IsLowSurrogate(u) ? kNone : u, p, p + 2};
    }
    default: {
      if (b[0] < 0x80) return {b[0], p, p + 1};
      const std::size_t length = Utf8SequenceLength(b, left);
      if (length == 0) return {kNone, p, p + 1};
      return {DecodeUtf8(b, length), p, p + length};
    }
  }
}

MatchAcceptance::Character MatchAcceptance::Before(std::size_t from, std::size_t p) const {
  switch (encoding_) {
    case FileEncoding::ShiftJis: {
      const Character c = At(Cp932CharacterBefore(reinterpret_cast<const char*>(bytes_), from, p));
      return c.end == p ? c : Character{kNone, p - 1, p};
    }
    case FileEncoding::Utf16Le:
    case FileEncoding::Utf16Be: {
      if (p < from + 2) return {kNone, from, p};
      if (p >= from + 4) {
        const Character pair = At(p - 4);
        if (pair.end == p) return pair;
      }
      const Character c = At(p - 2);
      return c.end == p ? c : Character{kNone, p - 2, p};
    }
    default: {
      std::size_t q = p - 1;
      while (q > from && q + 4 > p && IsContinuation(bytes_[q])) --q;
      const Character c = At(q);
      return c.end == p ? c : Character{kNone, p - 1, p};
    }
  }
}

std::size_t MatchAcceptance::CountCharacters(std::size_t start, std::size_t end) const {
  std::size_t count = 0;
  char32_t previous = kNone;
  for (std::size_t p = start; p < end;) {
    const Character c = At(p);
    if (!Composes(previous, c.c)) ++count;
    previous = Composes(previous, c.c) ? kNone : c.c;
    p = c.end;
  }
  return count;
}

bool MatchAcceptance::Accepts(const MatchCheck& check, std::size_t start, std::size_t end) {
  if (start >= end || end > n_) return false;
  if (!check.Needed()) return true;
  if (start != beforeAt_) {
    // The last start asked is a character start to read back to; before it, only the first byte is.
    beforeAt_ = start;
    before_ = start > 0 ? Before(start > syncedTo_ ? syncedTo_ : 0, start).c : kNone;
    syncedTo_ = start;
  }
  const char32_t before = before_;
  const Character first = At(start);
  const Character last = Before(start, end);
  const char32_t after = end < n_ ? At(end).c : kNone;
  if (check.options.ignoreWidth) {
    if (Composes(before, first.c) || Composes(last.c, after)) return false;
    if (check.splitInside && CountCharacters(start, end) != check.units) return false;
  }
  if (check.options.wholeWord &&
      (JoinsWord(KindOf(before), KindOf(first.c)) || JoinsWord(KindOf(last.c), KindOf(after))))
    return false;
  return true;
}
