// Reading a text into its searched form, and the way back. The Shift-JIS
// characters come from a table of every code, built once from the
// platform's conversion of code page 932 (charset/Cp932Character.h).
#include "pattern/SearchedText.h"

#include <array>
#include <cstdint>
#include <cstring>
#include <memory>

#include "charset/Cp932Character.h"
#include "charset/Unicode.h"
#include "engine/CharacterRule.h"

namespace {

constexpr char32_t kNoCharacter = 0xFFFD;

// Code page 932's characters: single[b] for a byte of its own, pair[(lead -
// 0x80) * 256 + trail] for two; kNoCharacter where a code is none.
struct Cp932Table {
  std::array<char32_t, 256> single{};
  std::unique_ptr<char32_t[]> pair{new char32_t[128 * 256]};
  Cp932Table() {
    for (int b = 0; b < 256; ++b) {
      const char byte = static_cast<char>(b);
      char32_t c;
      single[b] = b < 0x80 ? static_cast<char32_t>(b) : (cp932char::Decode(&byte, 1, c) ? c : kNoCharacter);
    }
    for (int lead = 0x80; lead < 0x100; ++lead)
      for (int trail = 0; trail < 256; ++trail) {
        const char code[2] = {static_cast<char>(lead), static_cast<char>(trail)};
        char32_t c;
        const bool assigned = IsLeadByte(code[0]) && cp932char::Decode(code, 2, c);
        pair[(lead - 0x80) * 256 + trail] = assigned ? c : kNoCharacter;
      }
  }
};

const Cp932Table& Cp932() {
  static const Cp932Table table;
  return table;
}

bool IsLineEndByte(unsigned char b) { return b == '\n' || b == '\r'; }

std::size_t Utf8Length(char32_t c) { return c < 0x80 ? 1 : c < 0x800 ? 2 : c < 0x10000 ? 3 : 4; }

// A UTF-16 unit at p (two bytes).
char32_t Unit(const unsigned char* p, bool bigEndian) {
  return bigEndian ? static_cast<char32_t>(p[0] << 8 | p[1]) : static_cast<char32_t>(p[1] << 8 | p[0]);
}

// The line end that begins with the character c (a CR or an LF) whose bytes
// are p[0, width), by the mode: how many bytes it takes, or 0 when c is a
// character of the text there. next: the code of the character after it
// (0 when none).
std::size_t LineEndBytes(PatternLineEnds mode, char32_t c, char32_t next, std::size_t width) {
  if (c == U'\n') return width;
  // c is a CR.
  if (mode == PatternLineEnds::Text) return 0;
  if (next == U'\n') return 2 * width;
  return mode == PatternLineEnds::Kept ? width : 0;
}

bool WellFormedUtf8(const unsigned char* p, std::size_t n) {
  std::size_t i = 0;
  while (i < n) {
    if (i + 8 <= n) {
      std::uint64_t block;
      std::memcpy(&block, p + i, 8);
      if ((block & 0x8080808080808080ull) == 0) {
        i += 8;
        continue;
      }
    }
    if (p[i] < 0x80) {
      ++i;
      continue;
    }
    const std::size_t length = Utf8SequenceLength(p + i, n - i);
    if (length == 0) return false;
    i += length;
  }
  return true;
}

}  // namespace

std::size_t NextCharacter(const PatternKind& kind, const unsigned char* p, const unsigned char* end,
                          char32_t& c) {
  const std::size_t left = static_cast<std::size_t>(end - p);
  switch (kind.encoding) {
    case FileEncoding::ShiftJis: {
      const unsigned char b = p[0];
      if (b < 0x80) {
        if (IsLineEndByte(b)) {
          const std::size_t n = LineEndBytes(kind.lineEnds, b, left > 1 ? p[1] : 0, 1);
          if (n > 0) {
            c = U'\n';
            return n;
          }
        }
        c = b;
        return 1;
      }
      if (!IsLeadByte(b)) {
        c = Cp932().single[b];
        return 1;
      }
      if (left < 2 || IsLineEndByte(p[1])) {
        c = kNoCharacter;
        return 1;
      }
      c = Cp932().pair[(b - 0x80) * 256 + p[1]];
      return 2;
    }
    case FileEncoding::Utf16Le:
    case FileEncoding::Utf16Be: {
      const bool big = kind.encoding == FileEncoding::Utf16Be;
      if (left < 2) {
        c = kNoCharacter;
        return 1;
      }
      const char32_t u = Unit(p, big);
      if (u == U'\n' || u == U'\r') {
        const std::size_t n = LineEndBytes(kind.lineEnds, u, left >= 4 ? Unit(p + 2, big) : 0, 2);
        if (n > 0) {
          c = U'\n';
          return n;
        }
      }
      if (IsHighSurrogate(u) && left >= 4 && IsLowSurrogate(Unit(p + 2, big))) {
        c = CodePointOfPair(u, Unit(p + 2, big));
        return 4;
      }
      c = IsHighSurrogate(u) || IsLowSurrogate(u) ? kNoCharacter : u;
      return 2;
    }
    default: {  // UTF-8, with or without its mark
      const unsigned char b = p[0];
      if (b < 0x80) {
        if (IsLineEndByte(b)) {
          const std::size_t n = LineEndBytes(kind.lineEnds, b, left > 1 ? p[1] : 0, 1);
          if (n > 0) {
            c = U'\n';
            return n;
          }
        }
        c = b;
        return 1;
      }
      const std::size_t n = Utf8SequenceLength(p, left);
      if (n == 0) {
        c = kNoCharacter;
        return 1;
      }
      // Well-formed: the lead byte's bits, then six of each continuation byte.
      c = n == 2 ? (b & 0x1F) : n == 3 ? (b & 0x0F) : (b & 0x07);
      for (std::size_t k = 1; k < n; ++k) c = (c << 6) | (p[k] & 0x3F);
      return n;
    }
  }
}

SearchedText::SearchedText(const char* bytes, std::size_t size, const PatternKind& kind)
    : kind_(kind), bytes_(reinterpret_cast<const unsigned char*>(bytes)), size_(size) {
  const FileEncoding marked = MarkedEncoding(bytes, size);
  if (kind.encoding != FileEncoding::ShiftJis && kind.encoding != FileEncoding::Utf8 && marked == kind.encoding)
    mark_ = ::MarkLength(kind.encoding);
  const unsigned char* p = bytes_ + mark_;
  const unsigned char* const end = bytes_ + size_;
  const bool utf8 = kind.encoding == FileEncoding::Utf8 || kind.encoding == FileEncoding::Utf8Bom;
  if (utf8 && (kind.lineEnds == PatternLineEnds::Text || !std::memchr(p, '\r', static_cast<std::size_t>(end - p))) &&
      WellFormedUtf8(p, static_cast<std::size_t>(end - p))) {
    identity_ = true;
    utf8_ = reinterpret_cast<const char*>(p);
    utf8Size_ = static_cast<std::size_t>(end - p);
    return;
  }
  copy_.reserve(static_cast<std::size_t>(end - p) + (end - p) / 2);
  places_.reserve(static_cast<std::size_t>(end - p) / kStride + 2);
  std::size_t nextPlace = 0;
  while (p < end) {
    if (copy_.size() >= nextPlace) {
      places_.push_back({copy_.size(), static_cast<std::size_t>(p - bytes_)});
      nextPlace = places_.size() * kStride;
      // A character of up to 4 bytes may step over a whole stride only when
      // kStride < 4, which it is not: one place per stride.
    }
    if (*p < 0x80 && !IsLineEndByte(*p) && kind.encoding != FileEncoding::Utf16Le &&
        kind.encoding != FileEncoding::Utf16Be) {
      copy_.push_back(static_cast<char>(*p++));
      continue;
    }
    char32_t c;
    p += NextCharacter(kind_, p, end, c);
    AppendUtf8(c, copy_);
  }
  places_.push_back({copy_.size(), size_});
  utf8_ = copy_.data();
  utf8Size_ = copy_.size();
  last_ = {0, mark_};
}

std::size_t SearchedText::OriginalOffset(std::size_t at) const {
  if (identity_) return mark_ + at;
  if (at < last_.searched || at - last_.searched >= kStride) {
    std::size_t i = at / kStride;
    if (i >= places_.size()) i = places_.size() - 1;
    while (i > 0 && places_[i].searched > at) --i;
    last_ = places_[i];
  }
  const unsigned char* const end = bytes_ + size_;
  while (last_.searched < at) {
    char32_t c;
    const std::size_t n = NextCharacter(kind_, bytes_ + last_.original, end, c);
    last_.original += n;
    last_.searched += Utf8Length(c);
  }
  return last_.original;
}
