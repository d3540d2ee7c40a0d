// What a run applies: one pair, or a list of pairs, decoded once at the edge
// (the window's fields or list, the command line) and handed as this one
// value to the run, the preview, the diff and the changed lines.
//
// One pair is today's rewrite, LineReplacer over the single-needle search.
// A list is applied in one pass (ListSearcher: leftmost, then longest, then
// the earlier pair; no replacement is searched again), over the whole text,
// an LF in a search matching the text's LF across lines. Over the bytes of a
// file in text form the same list runs with each LF as CR LF, in searches
// and replacements, for the reasons LineReplacer.h gives for one pair (a
// search holding a CR never matches: the text has none).
//
// The pairs are held as Unicode too, and compiled on demand, once per
// encoding met, into the searches of a file in that encoding (In): UTF-8
// matches anywhere a well-formed search begins, UTF-16 at even offsets, and
// Shift-JIS by the double-byte rule, where a character that code page 932
// holds under two or three codes (纊 ED40 and FA5C) matches in each: a
// search is one needle of all its forms (NeedleForms), however many.
//
// The Replacer itself is the Shift-JIS one: Pairs() are code page 932 bytes,
// escapes already decoded. The value is cheap to copy: its compiled
// searches are shared.
#pragma once

#include <cstddef>
#include <memory>
#include <string>
#include <vector>

#include "charset/Encoding.h"
#include "replace/LineReplacer.h"
#include "engine/ListSearch.h"
#include "engine/NeedleForms.h"
#include "engine/ParallelListSearch.h"
#include "engine/ReplacePieces.h"

// One pair of a run, decoded.
struct ReplacePair {
  std::string search;
  std::string replacement;
};

inline bool operator==(const ReplacePair& a, const ReplacePair& b) {
  return a.search == b.search && a.replacement == b.replacement;
}

class Replacer {
 public:
  // The pair typed in the fields, escapes decoded (a NUL in a typed text ends it).
  static Replacer FromTyped(const std::string& typedSearch, const std::string& typedReplacement);

  // The pair typed as UTF-8, escapes decoded on its characters.
  static Replacer FromTypedUnicode(const std::string& typedSearch,
                                   const std::string& typedReplacement);

  // Pairs already decoded, in code page 932. One pair takes the single-pair
  // path; none replaces nothing. Empty searches never match. Bytes that are
  // no characters of code page 932 are searched as they are in Shift-JIS
  // files, and refused for the others (see In).
  explicit Replacer(std::vector<ReplacePair> pairs);

  // Pairs already decoded, in UTF-8 (well-formed). When code page 932
  // cannot hold some character, the Shift-JIS files are refused (see In)
  // and Pairs() holds the UTF-8 pairs.
  static Replacer FromUnicode(const std::vector<ReplacePair>& utf8Pairs);

  // The Replacer for a file in encoding: this one for Shift-JIS, a compiled
  // one (shared by the copies of this value) for the others; null when the
  // pairs cannot be written in that encoding, *refused (when given) then
  // naming the first character that cannot (U+FFFD: the pairs' bytes are
  // no text of code page 932).
  const Replacer* In(FileEncoding encoding, char32_t* refused = nullptr) const;

  // How a file's line ends are kept (RunOptions::keepLineEnds): the file's
  // own line end, that of its first line, which an LF of a replacement
  // becomes.
  enum class KeptLineEnd { CrLf, Lf, Cr };
  // The same for a file whose line ends are kept: only its bytes in file
  // form are searched (RewriteFileBytes, FirstFileBytesMatch), where an LF
  // of a search matches CR LF or LF, and each LF of a replacement is
  // written as lineEnd. A search that holds a CR never matches.
  const Replacer* InKeepingLineEnds(FileEncoding encoding, KeptLineEnd lineEnd,
                                    char32_t* refused = nullptr) const;

  const std::vector<ReplacePair>& Pairs() const { return pairs_; }
  // True when Pairs() are UTF-8 (FromUnicode, code page 932 not holding
  // them), to show them; false when they are code page 932 bytes.
  bool PairsAreUtf8() const { return pairsAreUtf8_; }
  std::size_t PairCount() const { return pairs_.size(); }
  // More than one pair, or a search of several forms: the run goes
  // through the list search.
  bool IsList() const { return list_ != nullptr; }

  // False when no search can ever match: a rewrite only normalises line ends.
  bool CanMatch() const { return canMatch_; }

  // True when some pair's replacement differs from its search. With one
  // pair, a replacement made then always changes the text; with a list the
  // replacements may also cancel out, which only the new text tells.
  bool ReplacementDiffers() const { return differs_; }

  // Hands the rewritten text to emit(const char* p, std::size_t n) in order:
  // runs of the text and the replacements (empty pieces are not handed on).
  // counts, when not null, holds PairCount() elements and receives each
  // pair's replacements (added). Returns the number of replacements.
  template <class Emit>
  std::size_t Rewrite(const char* text, std::size_t length, Emit&& emit,
                      std::size_t* counts = nullptr) const {
    if (!list_) return Count(single_->Rewrite(text, length, emit), counts);
    return ReplaceListPieces(list_->text, text, length, list_->replacements, emit, counts);
  }

  // The same over the bytes of a file in text form, handing out the new
  // file's bytes (see LineReplacer::RewriteFileBytes). started: a walk from
  // StartFileBytesWalk over the same bytes, all of them arrived, taken
  // instead of a new search (and used up).
  template <class Emit>
  std::size_t RewriteFileBytes(const char* bytes, std::size_t size, Emit&& emit,
                               std::size_t* counts = nullptr, ParallelListWalk* started = nullptr) const {
    if (!list_) return Count(single_->RewriteFileBytes(bytes, size, emit), counts);
    return ReplaceListPieces(list_->File(), bytes, size, list_->fileReplacements, emit, counts,
                             ParallelListWalk::Plan(), started);
  }

  // RewriteFileBytes on this thread alone, without counts: for a check of
  // a file's first bytes, where the threads of a large file's search would
  // search ahead in vain.
  template <class Emit>
  std::size_t RewriteFileBytesOnThisThread(const char* bytes, std::size_t size, Emit&& emit) const {
    if (!list_) return single_->RewriteFileBytes(bytes, size, emit);
    ParallelListWalk::Plan alone;
    alone.workers = 0;
    return ReplaceListPieces(list_->File(), bytes, size, list_->fileReplacements, emit, nullptr, alone);
  }

  // The longest search of a list over a file's bytes (0 for one pair): no
  // match is decided by more bytes from its start.
  std::size_t LongestFileSearch() const { return list_ ? list_->File().LongestNeedleLength() : 0; }

  // RewriteFileBytes's search of a list, begun over bytes[0, size) while
  // they are still coming in: the walk is told of them as they do
  // (ParallelListWalk::Arrived) and handed to RewriteFileBytes once they are
  // all in. Null for one pair, or for bytes too few to be worth the threads.
  std::unique_ptr<ParallelListWalk> StartFileBytesWalk(const char* bytes, std::size_t size) const;

  // Calls onMatch(const char* hit, std::size_t length) for each match that
  // Rewrite replaces, in order. Returns their number. An onMatch that
  // returns bool stops the walk by returning false (the match it was given
  // is counted).
  template <class OnMatch>
  std::size_t ForEachMatch(const char* text, std::size_t length, OnMatch&& onMatch) const {
    if (!list_) {
      const std::size_t n = single_->SearchLength();
      return single_->ForEachMatch(text, length, [&](const char* hit) { return CallAndGoOn(onMatch, hit, n); });
    }
    std::size_t count = 0;
    ForEachListMatch(list_->text, text, length, [&](const char* hit, std::size_t needle) {
      ++count;
      return CallAndGoOn(onMatch, hit, list_->text.MatchLength(hit, needle));
    });
    return count;
  }

  // The first match that RewriteFileBytes would replace, or null.
  const char* FirstFileBytesMatch(const char* bytes, std::size_t size) const {
    if (!list_) return single_->FirstFileBytesMatch(bytes, size);
    const char* first = nullptr;
    list_->File().ForEachMatch(bytes, size, [&first](const char* hit, std::size_t) {
      first = hit;
      return false;
    });
    return first;
  }

 private:
  // The needle of a pair's search in a compiled one, in the text and in
  // the file's bytes (there each LF as CR LF; never matching when the
  // search holds a CR).
  struct Needle {
    NeedleForms search, fileSearch;
  };
  // The compiled list, a needle per pair: the search of the text and that
  // of a file's bytes (the same one unless a search holds an LF, which the
  // file's bytes hold as CR LF).
  struct Compiled {
    Compiled(const std::vector<NeedleForms>& searches, const std::vector<NeedleForms>& fileSearches,
             CharacterStarts starts)
        : text(searches, starts),
          ownFile(fileSearches == searches ? nullptr : std::make_unique<const ListSearcher>(fileSearches, starts)) {}
    const ListSearcher& File() const { return ownFile ? *ownFile : text; }
    ListSearcher text;
    std::vector<std::string> replacements;
    std::unique_ptr<const ListSearcher> ownFile;  // null: File() is text
    std::vector<std::string> fileReplacements;
  };
  // The pairs as Unicode and what was compiled of them, shared by copies.
  struct Encodings;

  Replacer() = default;
  // Compiles needles (one per pair of pairs_) with replacements (text and
  // file form per pair): one pair of one form takes the single-pair path.
  void Compile(std::vector<Needle> needles, const std::vector<ReplacePair>& fileReplacements,
               CharacterStarts starts);
  // The Replacer of pairs in UTF-8 (well-formed) for encoding, not Shift-JIS.
  static std::shared_ptr<const Replacer> CompileUnicode(const std::vector<ReplacePair>& utf8,
                                                        FileEncoding encoding);
  // The Replacer of pairs (code page 932 for Shift-JIS, else UTF-8) for a
  // file in encoding whose line ends are kept.
  static std::shared_ptr<const Replacer> CompileKeepingLineEnds(const std::vector<ReplacePair>& pairs,
                                                                FileEncoding encoding,
                                                                KeptLineEnd lineEnd);

  std::size_t Count(std::size_t n, std::size_t* counts) const {
    if (counts && !pairs_.empty()) counts[0] += n;
    return n;
  }

  std::vector<ReplacePair> pairs_;
  std::shared_ptr<const LineReplacer> single_;  // one pair (or none)
  std::shared_ptr<const Compiled> list_;        // more than one pair, or a search of several forms
  std::shared_ptr<Encodings> encodings_;        // null in a compiled one
  bool canMatch_ = false;
  bool differs_ = false;
  bool pairsAreUtf8_ = false;
};

// The rewritten text in memory, for tests, tools and the preview, by a
// Replacer or a LineReplacer. replacements, when not null, receives the
// number of replacements.
template <class AnyReplacer>
std::string RewriteText(const AnyReplacer& replacer, const char* text, std::size_t length,
                        std::size_t* replacements = nullptr) {
  std::string out;
  out.reserve(length);
  const std::size_t count =
      replacer.Rewrite(text, length, [&out](const char* p, std::size_t n) { out.append(p, n); });
  if (replacements) *replacements = count;
  return out;
}
