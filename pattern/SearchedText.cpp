// Reading a text into its searched form, and the way back. The Shift-JIS
// characters come from a table of every code, built once from the
// platform's conversion of code page 932 (charset/Cp932Character.h).
#include "pattern/SearchedText.h"

#include <array>
#include <cstdint>
#include <cstring>
#include <memory>

#include "charset/Encoding.h"

#include "charset/Cp932Character.h"
#include "charset/Unicode.h"
#include "engine/CharacterRule.h"

namespace {

constexpr char32_t kNoCharacter = 0xFFFD;

// A code point of the basic plane as UTF-8, ready to append.
struct Utf8Form {
  unsigned char length = 0;
  char bytes[3] = {};
};

Utf8Form FormOf(char32_t c) {
  std::string utf8;
  AppendUtf8(c, utf8);
  Utf8Form form;
  form.length = static_cast<unsigned char>(utf8.size());
  for (std::size_t i = 0; i < utf8.size() && i < 3; ++i) form.bytes[i] = utf8[i];
  return form;
}

// Code page 932's characters: single[b] for a byte of its own, pair[(lead -
// 0x80) * 256 + trail] for two; kNoCharacter where a code is none. Every
// one is in the basic plane, so each has its UTF-8 form beside it.
struct Cp932Table {
  std::array<char32_t, 256> single{};
  static constexpr std::size_t kPairs = std::size_t{128} * 256;
  std::unique_ptr<char32_t[]> pair{new char32_t[kPairs]};
  std::unique_ptr<Utf8Form[]> pairForm{new Utf8Form[kPairs]};
  Cp932Table() {
    for (int b = 0; b < 256; ++b) {
      const char byte = static_cast<char>(b);
      char32_t c;
      single[b] = b < 0x80 ? static_cast<char32_t>(b) : (cp932char::Decode(&byte, 1, c) && c < 0x10000 ? c : kNoCharacter);
    }
    for (int lead = 0x80; lead < 0x100; ++lead)
      for (int trail = 0; trail < 256; ++trail) {
        const char code[2] = {static_cast<char>(lead), static_cast<char>(trail)};
        char32_t c;
        const bool assigned = IsLeadByte(code[0]) && cp932char::Decode(code, 2, c) && c < 0x10000;
        const std::size_t i = static_cast<std::size_t>(lead - 0x80) * 256 + static_cast<std::size_t>(trail);
        pair[i] = assigned ? c : kNoCharacter;
        pairForm[i] = FormOf(pair[i]);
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

// Whether p[0, n) is well-formed UTF-8, by the encoding rule's check (its
// vector ways on whole blocks).
bool WellFormedUtf8(const unsigned char* p, std::size_t n) {
  Utf8Check check;
  check.Feed(reinterpret_cast<const char*>(p), n);
  if (check.WellFormedWithSequence()) return true;
  if (check.Broken()) return false;
  // Nothing broken, yet not well-formed with a sequence: none at all (ASCII
  // alone), or one cut by the end.
  for (std::size_t i = 0; i < n; ++i)
    if (p[i] >= 0x80) return false;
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
  const std::size_t n = static_cast<std::size_t>(end - p);
  const bool utf8 = kind.encoding == FileEncoding::Utf8 || kind.encoding == FileEncoding::Utf8Bom;
  // A CR is a character of the text as text; else it may begin a line end.
  const bool crEnds = kind.lineEnds != PatternLineEnds::Text;
  const bool wellFormed = utf8 && WellFormedUtf8(p, n);
  if (wellFormed && (!crEnds || !std::memchr(p, '\r', n))) {
    identity_ = true;
    utf8_ = reinterpret_cast<const char*>(p);
    utf8Size_ = n;
    return;
  }
  copy_.reserve(kind.encoding == FileEncoding::ShiftJis ? n + n / 2 + 16 : n + 16);
  places_.reserve((copy_.capacity() / kStride) + 2);
  if (kind.encoding == FileEncoding::ShiftJis) p = ReadShiftJis(p, end);
  while (p < end) {
    // A run whose bytes are their own characters' UTF-8, one to one: ASCII
    // (but a CR that may end a line) in Shift-JIS, well-formed UTF-8 up to
    // the next CR.
    const unsigned char* q = p;
    if (kind.encoding == FileEncoding::ShiftJis) {
      while (q < end && *q < 0x80 && !(crEnds && *q == '\r')) ++q;
    } else if (wellFormed) {
      // A CR is never inside a sequence: every run up to one is whole.
      const void* cr = crEnds ? std::memchr(p, '\r', static_cast<std::size_t>(end - p)) : nullptr;
      q = cr ? static_cast<const unsigned char*>(cr) : end;
    }
    if (q > p) {
      CopyRun(p, q);
      p = q;
      continue;
    }
    PlaceIfDue(p);
    if (kind.encoding == FileEncoding::ShiftJis && IsLeadByte(*p) && end - p >= 2 && !IsLineEndByte(p[1])) {
      // The common case of a Shift-JIS text, a whole two-byte character.
      const Utf8Form& form = Cp932().pairForm[(*p - 0x80) * 256 + p[1]];
      copy_.append(form.bytes, form.length);
      p += 2;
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

const unsigned char* SearchedText::ReadShiftJis(const unsigned char* p, const unsigned char* end) {
  // Written through a pointer into room made ahead (at most 3 bytes a
  // character), the copy cut to its length at the end.
  const Cp932Table& table = Cp932();
  const bool crEnds = kind_.lineEnds != PatternLineEnds::Text;
  std::size_t used = copy_.size();
  copy_.resize(copy_.capacity());
  char* out = &copy_[0];
  std::size_t room = copy_.size();
  std::size_t nextPlace = places_.size() * kStride;
  while (p < end) {
    if (room - used < 4) {
      copy_.resize(room + room / 2 + 64);
      out = &copy_[0];
      room = copy_.size();
    }
    if (used >= nextPlace) {
      places_.push_back({used, static_cast<std::size_t>(p - bytes_)});
      nextPlace = places_.size() * kStride;
    }
    const unsigned char b = *p;
    if (b < 0x80 && !(crEnds && b == '\r')) {
      out[used++] = static_cast<char>(b);
      ++p;
    } else if (IsLeadByte(b) && end - p >= 2 && !IsLineEndByte(p[1])) {
      const Utf8Form& form = table.pairForm[(b - 0x80) * 256 + p[1]];
      for (unsigned k = 0; k < form.length; ++k) out[used++] = form.bytes[k];
      p += 2;
    } else {
      char32_t c;
      p += NextCharacter(kind_, p, end, c);
      const Utf8Form form = FormOf(c);
      for (unsigned k = 0; k < form.length; ++k) out[used++] = form.bytes[k];
    }
  }
  copy_.resize(used);
  return p;
}

void SearchedText::PlaceIfDue(const unsigned char* p) {
  if (copy_.size() >= places_.size() * kStride) places_.push_back({copy_.size(), static_cast<std::size_t>(p - bytes_)});
}

void SearchedText::CopyRun(const unsigned char* p, const unsigned char* q) {
  const std::size_t from = copy_.size(), length = static_cast<std::size_t>(q - p);
  copy_.append(reinterpret_cast<const char*>(p), length);
  // The places due within the run: at the first character start at or
  // after each stride (a UTF-8 continuation byte is none).
  for (std::size_t at = places_.size() * kStride; at < from + length; at = places_.size() * kStride) {
    std::size_t k = at < from ? 0 : at - from;
    while (k < length && (p[k] & 0xC0) == 0x80) ++k;
    if (k == length) break;  // the next character, after the run, takes the place
    places_.push_back({from + k, static_cast<std::size_t>(p + k - bytes_)});
  }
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
