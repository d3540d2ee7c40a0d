// See CompileLiterals.h.
#include "replace/CompileLiterals.h"

#include <algorithm>
#include <string>

#include "charset/Cp932Text.h"
#include "charset/Unicode.h"
#include "engine/CharacterRule.h"
#include "textfile/TextRules.h"

namespace {

// How a search's LFs are written in the bytes searched: as they are (the
// text), as CR LF (a file's bytes in text form), or either way (a file
// whose line ends are kept).
enum class LfAs { Lf, CrLf, Either };

// Appends an LF of a search as lfAs says, with lf and crLf its bytes.
void AppendLf(NeedleForms& forms, LfAs lfAs, const std::string& lf, const std::string& crLf) {
  if (lfAs == LfAs::Either) forms.AppendChoice({lf, crLf});
  else if (lfAs == LfAs::CrLf) forms.Append(crLf.data(), crLf.size());
  else forms.Append(lf.data(), lf.size());
}

// A Shift-JIS search as the needle of all its forms: each two-byte
// character in each of its codes (the one given first), each LF as lfAs
// says, even the LF that a lead byte takes as its second (the file's bytes
// hold it so). Empty (never matching) when it holds a CR and lfAs is not Lf.
NeedleForms ShiftJisForms(const std::string& search, LfAs lfAs) {
  NeedleForms forms;
  if (lfAs != LfAs::Lf && HoldsCr(search)) return forms;
  for (std::size_t i = 0; i < search.size();) {
    const unsigned char c = static_cast<unsigned char>(search[i]);
    if (IsLeadByte(c) && i + 1 < search.size() && search[i + 1] != '\n') {
      forms.AppendChoice(Cp932Codes(c, static_cast<unsigned char>(search[i + 1])));
      i += 2;
    } else if (c == '\n') {
      AppendLf(forms, lfAs, "\n", "\r\n");
      ++i;
    } else {
      forms.Append(search.data() + i, 1);
      ++i;
    }
  }
  return forms;
}

// UTF-8 (well-formed) as the bytes of encoding, one of the Unicode ones.
std::string Encode(const std::string& utf8, FileEncoding encoding) {
  if (!IsUtf16(encoding)) return utf8;
  std::u16string units;
  Utf8ToUtf16(utf8, units);
  return Utf16Bytes(units, encoding == FileEncoding::Utf16Be);
}

// A UTF-8 search (well-formed) in encoding, one of the Unicode ones, its
// LFs as lfAs says; empty when it holds a CR and lfAs is not Lf. The line
// ends are made on the characters: in UTF-16 a CR LF is four bytes.
NeedleForms UnicodeForms(const std::string& utf8, FileEncoding encoding, LfAs lfAs) {
  NeedleForms forms;
  if (lfAs != LfAs::Lf && HoldsCr(utf8)) return forms;
  const std::string lf = Encode("\n", encoding), crLf = Encode("\r\n", encoding);
  for (std::size_t i = 0; i <= utf8.size();) {
    const std::size_t next = std::min(utf8.find('\n', i), utf8.size());
    const std::string run = Encode(utf8.substr(i, next - i), encoding);
    forms.Append(run.data(), run.size());
    if (next == utf8.size()) break;
    AppendLf(forms, lfAs, lf, crLf);
    i = next + 1;
  }
  return forms;
}

NeedleForms FormsIn(const std::string& search, FileEncoding encoding, LfAs lfAs) {
  return encoding == FileEncoding::ShiftJis ? ShiftJisForms(search, lfAs) : UnicodeForms(search, encoding, lfAs);
}

CharacterStarts StartsIn(FileEncoding encoding) {
  return encoding == FileEncoding::ShiftJis ? CharacterStarts::ShiftJis
         : IsUtf16(encoding)                ? CharacterStarts::EvenOffset
                                            : CharacterStarts::EveryByte;
}

}  // namespace

std::shared_ptr<const Matcher> CompileLiterals(const std::vector<ReplacePair>& pairs, FileKind kind,
                                               std::vector<char32_t> unwritable) {
  const FileEncoding encoding = kind.encoding;
  const bool shiftJis = encoding == FileEncoding::ShiftJis;
  std::vector<ReplacePair> encoded;
  std::vector<Matcher::Needle> needles;
  std::vector<std::string> fileReplacements;
  for (const ReplacePair& p : pairs) {
    encoded.push_back(shiftJis ? p : ReplacePair{Encode(p.search, encoding), Encode(p.replacement, encoding)});
    if (IsKept(kind.lineEnds)) {
      const NeedleForms forms = FormsIn(p.search, encoding, LfAs::Either);
      needles.push_back({forms, forms});
      std::string replacement;
      for (const char c : p.replacement)
        replacement += c == '\n' ? std::string(KeptLineEnd(kind.lineEnds)) : std::string(1, c);
      fileReplacements.push_back(shiftJis ? replacement : Encode(replacement, encoding));
    } else {
      needles.push_back({FormsIn(p.search, encoding, LfAs::Lf), FormsIn(p.search, encoding, LfAs::CrLf)});
      const std::string fileReplacement = FileBytesOfText(p.replacement);
      fileReplacements.push_back(shiftJis ? fileReplacement : Encode(fileReplacement, encoding));
    }
  }
  return Matcher::Literal(std::move(encoded), std::move(needles), fileReplacements, StartsIn(encoding),
                         std::move(unwritable));
}
