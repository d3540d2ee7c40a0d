// Building the one value of a run's pairs: the single-pair rewrite, or the
// list's two searches (the text's, and the file bytes' with LF as CR LF),
// for Shift-JIS here and for the other encodings when a file first needs them.
#include "replace/Replacer.h"

#include <mutex>
#include <utility>

#include "charset/Cp932Text.h"
#include "charset/Unicode.h"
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

// A search that holds more than this many codes (a character with two codes
// doubles them) is searched in the first kMostCodes only.
constexpr std::size_t kMostCodes = 256;

// Every code of a Shift-JIS search: each two-byte character written in each
// of its codes, the search as given first.
std::vector<std::string> ShiftJisCodes(const std::string& search) {
  std::vector<std::string> codes{std::string()};
  for (std::size_t i = 0; i < search.size();) {
    std::vector<std::string> character{search.substr(i, 1)};
    if (IsLeadByte(search[i]) && i + 1 < search.size())
      character = Cp932Codes(static_cast<unsigned char>(search[i]),
                             static_cast<unsigned char>(search[i + 1]));
    i += character[0].size();
    if (codes.size() * character.size() > kMostCodes) character.resize(1);
    std::vector<std::string> longer;
    longer.reserve(codes.size() * character.size());
    for (const std::string& code : codes)
      for (const std::string& c : character) longer.push_back(code + c);
    codes = std::move(longer);
  }
  return codes;
}

// The file form of a text search: each LF as CR LF; empty when it holds a
// CR, which never matches the text.
std::string FileSearchOf(const std::string& search) {
  return search.find('\r') == std::string::npos ? FileBytesOfText(search) : std::string();
}

// UTF-8 (well-formed) as the bytes of encoding, one of the Unicode ones.
std::string Encode(const std::string& utf8, FileEncoding encoding) {
  if (!IsUtf16(encoding)) return utf8;
  std::u16string units;
  Utf8ToUtf16(utf8, units);
  return Utf16Bytes(units, encoding == FileEncoding::Utf16Be);
}

// Every way to write a search's LFs in a file whose line ends are kept: each
// LF as CR LF or as LF (the search as given first); a search holding a CR
// has none. Past kMostCodes the LFs after are written as LF only.
std::vector<std::string> LineEndForms(const std::string& search) {
  if (search.find('\r') != std::string::npos) return {};
  std::vector<std::string> forms{std::string()};
  for (const char c : search) {
    const bool both = c == '\n' && forms.size() * 2 <= kMostCodes;
    const std::size_t count = forms.size();
    for (std::size_t k = 0; k < count && both; ++k) forms.push_back(forms[k] + "\r\n");
    for (std::size_t k = 0; k < count; ++k) forms[k] += c;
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
  for (std::size_t i = 0; i < pairs_.size(); ++i) {
    for (std::string& code : ShiftJisCodes(pairs_[i].search)) {
      std::string file = FileSearchOf(code);
      needles.push_back({std::move(code), std::move(file), i});
    }
    fileReplacements.push_back({FileSearchOf(pairs_[i].search), FileBytesOfText(pairs_[i].replacement)});
  }
  Compile(needles, fileReplacements, CharacterStarts::ShiftJis);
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

void Replacer::Compile(const std::vector<Needle>& needles,
                       const std::vector<ReplacePair>& fileReplacements, CharacterStarts starts) {
  differs_ = false;
  for (const ReplacePair& p : pairs_) differs_ = differs_ || p.search != p.replacement;
  if (needles.size() <= 1) {
    single_ = needles.empty()
                  ? std::make_shared<LineReplacer>("", "")
                  : std::make_shared<LineReplacer>(needles[0].search, pairs_[0].replacement,
                                                   needles[0].fileSearch,
                                                   fileReplacements[0].replacement, starts);
    canMatch_ = single_->CanMatch();
    return;
  }
  std::vector<std::string> searches, fileSearches;
  for (const Needle& n : needles) {
    searches.push_back(n.search);
    fileSearches.push_back(n.fileSearch);
    canMatch_ = canMatch_ || !n.search.empty();
  }
  auto compiled = std::make_shared<Compiled>(searches, fileSearches, starts);
  for (const Needle& n : needles) {
    compiled->replacements.push_back(pairs_[n.pair].replacement);
    compiled->fileReplacements.push_back(fileReplacements[n.pair].replacement);
    compiled->pairOf.push_back(n.pair);
  }
  compiled->morePairsThanNeedles = needles.size() != pairs_.size();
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
    // The file forms are made on the characters: in UTF-16 a CR LF is four bytes.
    const std::string fileSearch = FileSearchOf(p.search);
    needles.push_back({r->pairs_.back().search, fileSearch.empty() ? fileSearch : Encode(fileSearch, encoding), i});
    fileReplacements.push_back({std::string(), Encode(FileBytesOfText(p.replacement), encoding)});
  }
  r->Compile(needles, fileReplacements,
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
    const std::vector<std::string> codes =
        encoding == FileEncoding::ShiftJis ? ShiftJisCodes(p.search) : std::vector<std::string>{p.search};
    for (const std::string& code : codes)
      for (const std::string& form : LineEndForms(code)) {
        const std::string bytes = Encode(form, encoding);
        needles.push_back({bytes, bytes, i});
      }
    std::string replacement;
    for (const char c : p.replacement) replacement += c == '\n' ? std::string(end) : std::string(1, c);
    fileReplacements.push_back({std::string(), Encode(replacement, encoding)});
  }
  if (needles.empty() && !pairs.empty()) needles.push_back({std::string(), std::string(), 0});  // nothing matches
  r->Compile(needles, fileReplacements,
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
