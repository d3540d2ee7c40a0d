// The replacement's notation, read left to right in one pass: a $ or a
// backslash takes the characters of its form, any other character is text.
#include "pattern/ReplacementTemplate.h"

#include "charset/Unicode.h"

namespace {

// ASCII digits only, so subtracting U'0' gives 0 to 9; a full-width digit inside ${...} makes it a
// name, not a number.
bool IsDigit(char32_t c) { return c >= U'0' && c <= U'9'; }

// The replacement as code points, so that every position is a character's.
bool CodePoints(const std::string& utf8, std::u32string& out, std::size_t* badAt) {
  for (std::size_t i = 0; i < utf8.size();) {
    char32_t c;
    // NextCodePoint moves i on, which is why the loop has no step of its own.
    if (!NextCodePoint(utf8, i, c)) {
      *badAt = out.size();
      // The characters read so far are the position of the bad one: two good characters before it
      // give 2.
      return false;
    }
    out.push_back(c);
  }
  return true;
}

// Appends to a vector it only refers to, which must outlive it.
class Reader {
 public:
  explicit Reader(std::vector<TemplatePiece>& pieces) : pieces_(pieces) {}

  void Text(char32_t c, std::size_t at) {
    // Text joins the piece before it unless a group or a mark stands between, and the piece keeps
    // its first character's place: a$$b is one piece, a$b, at 0.
    if (pieces_.empty() || pieces_.back().kind != TemplatePiece::Kind::Text) {
      pieces_.emplace_back();
      pieces_.back().at = at;
    }
    AppendUtf8(c, pieces_.back().text);
  }
  void Mark(TemplatePiece::Kind kind, std::size_t at) {
    pieces_.emplace_back();
    pieces_.back().kind = kind;
    pieces_.back().at = at;
  }
  void Group(int number, std::string name, std::size_t at) {
    Mark(TemplatePiece::Kind::Group, at);
    pieces_.back().group = number;
    pieces_.back().name = std::move(name);
  }

 private:
  std::vector<TemplatePiece>& pieces_;
};

}  // namespace

bool ParseTemplate(const std::string& utf8, std::vector<TemplatePiece>& pieces, TemplateFault* fault) {
  std::u32string s;
  std::size_t badAt = 0;
  if (!CodePoints(utf8, s, &badAt)) {
    if (fault) *fault = {TemplateFault::Kind::NotUtf8, badAt};
    return false;
  }
  // Built apart from pieces, so a replacement that is refused leaves the caller's vector as it
  // was.
  std::vector<TemplatePiece> out;
  Reader read(out);
  const std::size_t n = s.size();
  for (std::size_t i = 0; i < n;) {
    const char32_t c = s[i];
    // 0 at the end matches no form below, so a last $ falls through to plain text.
    const char32_t next = i + 1 < n ? s[i + 1] : 0;
    // Tested before the groups, and both characters are taken: $$1 is the text $1, not group 1.
    if (c == U'$' && next == U'$') {
      read.Text(U'$', i);
      i += 2;
    } else if (c == U'$' && (next == U'&' || next == U'0')) {
      read.Group(0, "", i);
      i += 2;
    } else if (c == U'$' && IsDigit(next)) {
      int number = static_cast<int>(next - U'0');
      std::size_t j = i + 2;
      // $0 was taken above, so the first digit here is 1 to 9; $05 is therefore group 0, then the
      // text 5.
      if (j < n && IsDigit(s[j])) number = number * 10 + static_cast<int>(s[j++] - U'0');
      read.Group(number, "", i);
      i = j;
    } else if (c == U'$' && next == U'{') {
      std::size_t close = i + 2;
      while (close < n && s[close] != U'}') ++close;
      if (close == n) {
        if (fault) *fault = {TemplateFault::Kind::UnclosedBrace, i};
        return false;
      }
      if (close == i + 2) {
        if (fault) *fault = {TemplateFault::Kind::EmptyBraces, i};
        return false;
      }
      bool digits = true;
      for (std::size_t k = i + 2; k < close; ++k) digits = digits && IsDigit(s[k]);
      if (digits) {
        // Any number of digits: one beyond the pattern's groups is refused
        // by the pattern, not cut here.
        int number = 0;
        // Digits stop counting once the number passes 10000, so it stays at most 100009 and cannot
        // overflow an int: 1234567 ends as 12345.
        for (std::size_t k = i + 2; k < close; ++k) number = number > 10000 ? number : number * 10 + static_cast<int>(s[k] - U'0');
        read.Group(number, "", i);
      } else {
        std::string name;
        for (std::size_t k = i + 2; k < close; ++k) AppendUtf8(s[k], name);
        // -1 is no group's number; the name decides.
        read.Group(-1, std::move(name), i);
      }
      i = close + 1;
    } else if (c == U'\\' && i + 1 < n) {
      switch (next) {
        case U'n': read.Text(U'\n', i); break;
        case U't': read.Text(U'\t', i); break;
        case U'\\': read.Text(U'\\', i); break;
        case U'U': read.Mark(TemplatePiece::Kind::UpperFrom, i); break;
        case U'L': read.Mark(TemplatePiece::Kind::LowerFrom, i); break;
        case U'E': read.Mark(TemplatePiece::Kind::CaseEnd, i); break;
        case U'u': read.Mark(TemplatePiece::Kind::UpperNext, i); break;
        case U'l': read.Mark(TemplatePiece::Kind::LowerNext, i); break;
        default:
          if (next >= U'1' && next <= U'9') {
            read.Group(static_cast<int>(next - U'0'), "", i);
          } else {
            // Both characters are taken as text, so a $ after a backslash begins no group: \$1
            // stays as those three characters.
            read.Text(c, i);
            read.Text(next, i + 1);
          }
      }
      i += 2;
    } else {
      // One character only, so what follows is read afresh: $\n is a $, then an LF.
      read.Text(c, i);
      ++i;
    }
  }
  pieces = std::move(out);
  return true;
}

bool ChangesCase(const std::vector<TemplatePiece>& pieces) {
  // A lone \E counts as well, though it converts nothing by itself.
  for (const TemplatePiece& p : pieces)
    if (p.kind != TemplatePiece::Kind::Text && p.kind != TemplatePiece::Kind::Group) return true;
  return false;
}
