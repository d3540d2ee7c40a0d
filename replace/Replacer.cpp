// Building the one value of a run's pairs: the single-pair rewrite, or the
// list's two searches (the text's, and the file bytes' with LF as CR LF),
// for Shift-JIS here and for the other encodings when a file first needs them.
#include "replace/Replacer.h"

#include <algorithm>
#include <mutex>
#include <utility>

#include "charset/Cp932Text.h"
#include "charset/Unicode.h"
#include "engine/CharacterRule.h"
#include "engine/DecodeEscapes.h"
#include "textfile/TextRules.h"

// The pairs as Unicode (when they are text) and the Replacers compiled for
// the other encodings, by the index of their encoding.
struct Replacer::Encodings {
  bool unicodeKnown = false;       // the pairs are text of code page 932 (or came as UTF-8)
  std::vector<ReplacePair> utf8;   // when unicodeKnown
  bool shiftJisHeld = true;        // code page 932 holds every character
  char32_t shiftJisRefused = 0;    // when not, the first it cannot
  std::mutex lock;                 // over compiled and kept
  std::shared_ptr<const Replacer> compiled[kFileEncodingCount];
  std::shared_ptr<const Replacer> kept[kFileEncodingCount][3];  // by KeptLineEnd
};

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
// hold it so). A search holding a CR never matches the bytes of a file
// (empty), which hold none but in CR LF.
NeedleForms ShiftJisForms(const std::string& search, LfAs lfAs) {
  NeedleForms forms;
  if (lfAs != LfAs::Lf && HoldsCr(search)) return forms;
  for (std::size_t i = 0; i < search.size();) {
    const unsigned char c = static_cast<unsigned char>(search[i]);
    if (IsLeadByte(c) && i + 1 < search.size() && search[i + 1] != '\n') {
      const std::vector<std::string> codes = Cp932Codes(c, static_cast<unsigned char>(search[i + 1]));
      forms.AppendChoice(codes);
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

// The compiled Replacers are held by encoding; UTF-8 with and without its
// mark share one.
int CompiledIndex(FileEncoding encoding) {
  return static_cast<int>(encoding == FileEncoding::Utf8Bom ? FileEncoding::Utf8 : encoding);
}

}  // namespace

Replacer Replacer::FromTyped(const std::string& typedSearch, const std::string& typedReplacement) {
  return Replacer({{DecodeEscapes(typedSearch), DecodeEscapes(typedReplacement)}});
}

Replacer Replacer::FromTypedUnicode(const std::string& typedSearch,
                                    const std::string& typedReplacement) {
  return FromUnicode({{DecodeEscapesUtf8(typedSearch), DecodeEscapesUtf8(typedReplacement)}});
}

Replacer::Replacer(std::vector<ReplacePair> pairs)
    : pairs_(std::move(pairs)), encodings_(std::make_shared<Encodings>()) {
  encodings_->unicodeKnown = true;
  for (const ReplacePair& p : pairs_) {
    ReplacePair utf8;
    if (!Cp932ToUtf8(p.search, utf8.search) || !Cp932ToUtf8(p.replacement, utf8.replacement)) {
      encodings_->unicodeKnown = false;
      encodings_->utf8.clear();
      break;
    }
    encodings_->utf8.push_back(std::move(utf8));
  }
  std::vector<Needle> needles;
  std::vector<ReplacePair> fileReplacements;
  for (const ReplacePair& p : pairs_) {
    needles.push_back({ShiftJisForms(p.search, LfAs::Lf), ShiftJisForms(p.search, LfAs::CrLf)});
    fileReplacements.push_back({std::string(), FileBytesOfText(p.replacement)});
  }
  Compile(std::move(needles), fileReplacements, CharacterStarts::ShiftJis);
}

Replacer Replacer::FromUnicode(const std::vector<ReplacePair>& utf8Pairs) {
  std::vector<ReplacePair> cp932;
  char32_t refused = 0;
  for (const ReplacePair& p : utf8Pairs) {
    ReplacePair bytes;
    if (!Utf8ToCp932(p.search, bytes.search, &refused) ||
        !Utf8ToCp932(p.replacement, bytes.replacement, &refused))
      break;
    cp932.push_back(std::move(bytes));
  }
  if (cp932.size() == utf8Pairs.size()) {
    Replacer held(std::move(cp932));
    held.encodings_->unicodeKnown = true;
    held.encodings_->utf8 = utf8Pairs;
    return held;
  }
  // Not for Shift-JIS files: this value searches nothing itself.
  Replacer r;
  r.pairs_ = utf8Pairs;
  r.pairsAreUtf8_ = true;
  for (const ReplacePair& p : r.pairs_) r.differs_ = r.differs_ || p.search != p.replacement;
  r.single_ = std::make_shared<LineReplacer>("", "");
  r.encodings_ = std::make_shared<Encodings>();
  r.encodings_->unicodeKnown = true;
  r.encodings_->utf8 = utf8Pairs;
  r.encodings_->shiftJisHeld = false;
  r.encodings_->shiftJisRefused = refused;
  return r;
}

void Replacer::Compile(std::vector<Needle> needles, const std::vector<ReplacePair>& fileReplacements,
                       CharacterStarts starts) {
  differs_ = false;
  for (const ReplacePair& p : pairs_) differs_ = differs_ || p.search != p.replacement;
  if (needles.empty() ||
      (needles.size() == 1 && !needles[0].search.HasChoices() && !needles[0].fileSearch.HasChoices())) {
    single_ = needles.empty()
                  ? std::make_shared<LineReplacer>("", "")
                  : std::make_shared<LineReplacer>(needles[0].search.Typed(), pairs_[0].replacement,
                                                   needles[0].fileSearch.Typed(),
                                                   fileReplacements[0].replacement, starts);
    canMatch_ = single_->CanMatch();
    return;
  }
  std::vector<NeedleForms> searches, fileSearches;
  for (Needle& n : needles) {
    canMatch_ = canMatch_ || !n.search.Typed().empty();
    searches.push_back(std::move(n.search));
    fileSearches.push_back(std::move(n.fileSearch));
  }
  auto compiled = std::make_shared<Compiled>(searches, fileSearches, starts);
  for (std::size_t i = 0; i < needles.size(); ++i) {
    compiled->replacements.push_back(pairs_[i].replacement);
    compiled->fileReplacements.push_back(fileReplacements[i].replacement);
  }
  list_ = std::move(compiled);
}

std::shared_ptr<const Replacer> Replacer::CompileUnicode(const std::vector<ReplacePair>& utf8,
                                                         FileEncoding encoding) {
  auto r = std::shared_ptr<Replacer>(new Replacer);
  std::vector<Needle> needles;
  std::vector<ReplacePair> fileReplacements;
  for (std::size_t i = 0; i < utf8.size(); ++i) {
    const ReplacePair& p = utf8[i];
    r->pairs_.push_back({Encode(p.search, encoding), Encode(p.replacement, encoding)});
    needles.push_back({UnicodeForms(p.search, encoding, LfAs::Lf), UnicodeForms(p.search, encoding, LfAs::CrLf)});
    fileReplacements.push_back({std::string(), Encode(FileBytesOfText(p.replacement), encoding)});
  }
  r->Compile(std::move(needles), fileReplacements,
             IsUtf16(encoding) ? CharacterStarts::EvenOffset : CharacterStarts::EveryByte);
  return r;
}

std::shared_ptr<const Replacer> Replacer::CompileKeepingLineEnds(
    const std::vector<ReplacePair>& pairs, FileEncoding encoding, KeptLineEnd lineEnd) {
  const char* const end = lineEnd == KeptLineEnd::CrLf ? "\r\n" : lineEnd == KeptLineEnd::Lf ? "\n" : "\r";
  auto r = std::shared_ptr<Replacer>(new Replacer);
  std::vector<Needle> needles;
  std::vector<ReplacePair> fileReplacements;
  for (std::size_t i = 0; i < pairs.size(); ++i) {
    const ReplacePair& p = pairs[i];
    r->pairs_.push_back({Encode(p.search, encoding), Encode(p.replacement, encoding)});
    const NeedleForms forms = encoding == FileEncoding::ShiftJis ? ShiftJisForms(p.search, LfAs::Either)
                                                                 : UnicodeForms(p.search, encoding, LfAs::Either);
    needles.push_back({forms, forms});
    std::string replacement;
    for (const char c : p.replacement) replacement += c == '\n' ? std::string(end) : std::string(1, c);
    fileReplacements.push_back({std::string(), Encode(replacement, encoding)});
  }
  r->Compile(std::move(needles), fileReplacements,
             encoding == FileEncoding::ShiftJis ? CharacterStarts::ShiftJis
             : IsUtf16(encoding)                ? CharacterStarts::EvenOffset
                                                : CharacterStarts::EveryByte);
  return r;
}

std::unique_ptr<ParallelListWalk> Replacer::StartFileBytesWalk(const char* bytes, std::size_t size) const {
  if (!list_) return nullptr;
  ParallelListWalk::Plan plan;
  plan.replacements = &list_->fileReplacements;
  plan.arriving = true;
  if (!ParallelListWalk::Worthwhile(size, plan)) return nullptr;
  return std::make_unique<ParallelListWalk>(list_->File(), bytes, size, plan);
}

const Replacer* Replacer::InKeepingLineEnds(FileEncoding encoding, KeptLineEnd lineEnd,
                                            char32_t* refused) const {
  if (!encodings_) return nullptr;  // a compiled one has no pairs as typed
  if (!In(encoding, refused)) return nullptr;
  Encodings& e = *encodings_;
  std::lock_guard<std::mutex> hold(e.lock);
  std::shared_ptr<const Replacer>& kept = e.kept[CompiledIndex(encoding)][static_cast<int>(lineEnd)];
  if (!kept) kept = CompileKeepingLineEnds(encoding == FileEncoding::ShiftJis ? pairs_ : e.utf8, encoding, lineEnd);
  return kept.get();
}

const Replacer* Replacer::In(FileEncoding encoding, char32_t* refused) const {
  if (!encodings_) return this;  // compiled for its encoding already
  Encodings& e = *encodings_;
  if (encoding == FileEncoding::ShiftJis) {
    if (e.shiftJisHeld) return this;
    if (refused) *refused = e.shiftJisRefused;
    return nullptr;
  }
  if (!e.unicodeKnown) {
    if (refused) *refused = 0xFFFD;
    return nullptr;
  }
  std::lock_guard<std::mutex> hold(e.lock);
  std::shared_ptr<const Replacer>& compiled = e.compiled[CompiledIndex(encoding)];
  if (!compiled) compiled = CompileUnicode(e.utf8, encoding);
  return compiled.get();
}
