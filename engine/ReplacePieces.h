// The one replace loop of the system. Every replace-all (ReplaceAllCopy,
// ReplaceAllInPlace, the rewrite of a file's text or of its bytes) is this
// loop with a different receiver for the pieces; a list of pairs is the same
// loop over the matches of a ListSearcher.
//
// Matches are found with the double-byte rule, leftmost first, without
// overlap; the search resumes right after each match, where character
// stepping starts afresh, so replaced text is never searched again. An empty
// needle replaces nothing.
#pragma once

#include <cstddef>

#include <string>
#include <vector>

#include "engine/DbcsSearch.h"
#include "engine/ListSearch.h"
#include "engine/ParallelListSearch.h"

// Hands text[0, length) with every match of searcher's needle replaced by
// replacement[0, replacementLength) to emit(const char* p, std::size_t n),
// in order: runs of the text (pointers into it) and the replacement itself.
// Empty pieces are not handed on. Returns the number of replacements.
//
// emit may write over text bytes that have been handed on already (an
// in-place replace whose output never outruns its input): the search only
// reads bytes at or after the end of the last match. An emit that returns
// bool stops the loop by returning false (a dry run asked to stop); the
// count is then of the matches handed on so far.
template <class Emit>
std::size_t ReplaceAllPieces(const DbcsSearcher& searcher, const char* text, std::size_t length,
                             const char* replacement, std::size_t replacementLength, Emit&& emit) {
  const char* const end = text + length;
  const char* p = text;  // a character start: the text's start or a match's end
  std::size_t count = 0;
  bool going = true;
  const std::size_t a = searcher.Needle().size();
  if (a > 0) {
    searcher.ForEachMatch(text, length, [&](const char* hit) {
      if (hit > p) going = CallAndGoOn(emit, p, static_cast<std::size_t>(hit - p));
      if (going && replacementLength > 0) going = CallAndGoOn(emit, replacement, replacementLength);
      p = hit + a;
      ++count;
      return going;
    });
  }
  if (going && end > p) emit(p, static_cast<std::size_t>(end - p));
  return count;
}

// The same loop for a list of pairs: each match of searcher's needle i is
// replaced by replacements[i] (one per needle). counts, when not null, has
// one element per needle and receives each needle's replacements (added to
// what it holds). Returns the number of replacements. Unlike the loop above,
// emit must not write over the text: the search reads ahead of its matches.
// An emit that returns bool stops the loop by returning false (a check
// that needs no more of the new text); the count is then of the matches
// handed on so far.
//
// A large text is searched on several threads (ParallelListSearch.h), which
// also make the new bytes of each piece of it: from where the one walk
// stands on a piece's own matches (its start, or where the calling thread's
// walk across its start met them), its new bytes are handed on as one
// piece; emit is always called on this thread. plan: the pieces and
// threads (its replacements are set here). started, when given, is a walk
// already begun over this text with these replacements (every byte of it
// arrived), taken instead of a new one.
template <class Emit>
std::size_t ReplaceListPieces(const ListSearcher& searcher, const char* text, std::size_t length,
                              const std::vector<std::string>& replacements, Emit&& emit,
                              std::size_t* counts = nullptr,
                              ParallelListWalk::Plan plan = ParallelListWalk::Plan(),
                              ParallelListWalk* started = nullptr) {
  const char* const end = text + length;
  const char* p = text;  // the text's start or a match's end
  std::size_t count = 0;
  bool going = true;
  auto replace = [&](const char* hit, std::size_t needle) {
    if (hit > p) going = CallAndGoOn(emit, p, static_cast<std::size_t>(hit - p));
    const std::string& replacement = replacements[needle];
    if (going && !replacement.empty()) going = CallAndGoOn(emit, replacement.data(), replacement.size());
    p = hit + searcher.MatchLength(hit, needle);
    ++count;
    if (counts) ++counts[needle];
    return going;
  };
  auto walkPieces = [&](ParallelListWalk& walk) {
    ParallelListWalk::Batch batch;
    while (going && walk.Next(&batch)) {
      if (!batch.made) {
        for (const PieceMatch* m = batch.begin; going && m != batch.end; ++m)
          replace(text + batch.base + m->offset, m->needle);
        continue;
      }
      if (text + batch.madeFrom > p) going = CallAndGoOn(emit, p, static_cast<std::size_t>(text + batch.madeFrom - p));
      if (going && batch.madeSize > 0) going = CallAndGoOn(emit, batch.made, batch.madeSize);
      count += batch.count;
      if (counts && batch.counts)
        for (std::size_t i = 0; i < replacements.size(); ++i) counts[i] += batch.counts[i];
      else if (counts)
        for (const PieceMatch* m = batch.begin; m != batch.end; ++m) ++counts[m->needle];
      p = text + batch.upTo;
    }
  };
  plan.replacements = &replacements;
  if (started) {
    walkPieces(*started);
  } else if (!ParallelListWalk::Worthwhile(length, plan)) {
    searcher.ForEachMatch(text, length, replace);
  } else {
    ParallelListWalk walk(searcher, text, length, plan);
    walkPieces(walk);
  }
  if (going && end > p) emit(p, static_cast<std::size_t>(end - p));
  return count;
}
