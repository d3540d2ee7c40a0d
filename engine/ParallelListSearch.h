// A list search over a large text on several threads at once, with the
// matches handed out in order exactly as ListSearcher::ForEachMatch finds
// them in one walk.
//
// The text is cut into pieces (about a megabyte each), and each piece is
// searched from its own start by ForEachMatch, on whichever thread is free:
// the workers, and the calling thread while the piece it hands out next is
// not ready. A boundary is moved forward, a little, to just after a byte
// that is not a lead byte, where a walk that comes by stands at a character
// start (UTF-8: anywhere; UTF-16: at an even offset).
//
// Why the pieces give the one walk's matches: between matches that walk's
// state is only where it stands, so where it stands at a piece's start it
// goes on as the piece's own search did. It stands there unless a match runs
// across the boundary (or a character does); then the calling thread walks
// on from that match's end itself, until one of its matches is one the
// piece's search found too (the same place, the same needle: from there the
// two walks agree), or to the piece's end. A text where the two never meet
// again (the needle "aa" in "aaaa...", one walk on the odd offsets) is thus
// walked again by the calling thread: the same matches, at the speed of one
// walk. A thread searches a piece of 128 KB or more as two halves side by
// side (ListSearcher::ForEachMatchOfTwo) and joins them the same way, its
// first half's walk going on past the middle until it meets the second's.
//
// With replacements given (one per needle), each piece's new bytes are made
// on the thread that searched it too, so that the replace loop on the
// calling thread hands them on in one piece where the piece's matches stand.
// Its matches are then searched into the thread's own list, which stays in
// the processor's cache for the making. A piece with at least as many
// matches as there are needles is counted there too, per needle, and keeps
// only its first kHeadMatches: a walk across the piece's start meets its
// matches there, or walks on to its end. (Counts of a long list over a
// piece of few matches would cost more than the matches.)
//
// A walk may also start while the text is still coming in (a file being
// read): Plan::arriving, then Arrived as its bytes do. A piece is laid out
// and searched once every byte it reads is in. Its workers search up to
// kMostBytesAheadWhileArriving ahead of the piece handed out rather than a
// few pieces, so that the processors the read leaves idle have work, and
// keep it once the calling thread hands out the pieces searched meanwhile.
//
// Small texts, and machines with one processor, take the one walk directly.
#pragma once

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "engine/ListSearch.h"

// A match, by its offset from the start of the piece it was found in.
struct PieceMatch {
  std::uint32_t offset;
  std::uint32_t needle;
};

class ParallelListWalk {
 public:
  struct Plan {
    std::size_t pieceBytes = std::size_t{1} << 20;
    unsigned workers = WorkersOfThisMachine();  // threads besides the calling one
    // When given, one per needle: each piece's new bytes are made too.
    const std::vector<std::string>* replacements = nullptr;
    // The text is still coming in: none of it may be read until Arrived
    // says so.
    bool arriving = false;
    // A piece of twice this or more is searched as two halves side by side.
    std::size_t leastHalf = std::size_t{64} << 10;
  };

  // The matches handed out by one call of Next: at text + base + m.offset
  // for each m in [begin, end), in order. With replacements, made is either
  // null (each match to be replaced by the caller) or the new bytes of
  // text[madeFrom, upTo), the batch's matches replaced: madeFrom is then
  // where the one walk stands, or the end of a stretch without a match
  // before it; those matches are then either listed as above or, where
  // counts is not null, only counted: counts[i] of needle i (begin == end).
  // count: the batch's matches, listed or not.
  struct Batch {
    std::size_t base = 0;
    const PieceMatch* begin = nullptr;
    const PieceMatch* end = nullptr;
    std::size_t count = 0;
    const std::uint32_t* counts = nullptr;
    const char* made = nullptr;
    std::size_t madeSize = 0;
    std::size_t madeFrom = 0;
    std::size_t upTo = 0;
  };

  // Starts the workers over text[0, length), which must stay unchanged
  // while the walk lasts (pieces are searched ahead of the calls to Next);
  // with plan.arriving, only the bytes Arrived has told of, the rest not
  // even read until then.
  ParallelListWalk(const ListSearcher& searcher, const char* text, std::size_t length, Plan plan);
  // Stops the workers (each ends the piece it is searching) and waits for them.
  ~ParallelListWalk();
  ParallelListWalk(const ParallelListWalk&) = delete;
  ParallelListWalk& operator=(const ParallelListWalk&) = delete;

  // Tells a walk started with plan.arriving that text[0, n) is in (n no
  // less than before, at most length). Once it is all in, a walk is as one
  // started over the whole text.
  void Arrived(std::size_t n);

  // The next matches in order, valid until the next call; false once every
  // match has been handed out. A batch may be empty. The whole text must
  // have arrived.
  bool Next(Batch* batch);

  // Whether a text of length bytes is worth the threads under plan: at
  // least two pieces, and at least one worker.
  static bool Worthwhile(std::size_t length, const Plan& plan) {
    return plan.workers > 0 && length >= 2 * plan.pieceBytes;
  }

  // One thread fewer than the processors at hand (ProcessorsAtHand: those
  // the calling thread may run on), at most 7; 0 where they are not known.
  static unsigned WorkersOfThisMachine();

  // A walk started with plan.arriving searches up to this many bytes of
  // pieces ahead (their matches and new bytes held meanwhile), rather than
  // a few pieces.
  static constexpr std::size_t kMostBytesAheadWhileArriving = std::size_t{32} << 20;

  // A piece counted (see above) keeps this many of its first matches.
  static constexpr std::size_t kHeadMatches = 4096;

 private:
  enum class State : unsigned char { Waiting, Searching, Searched, Failed };
  struct Piece {
    std::size_t begin = 0, end = 0;  // text[begin, end)
    State state = State::Waiting;
    // With offsets from begin: all of them, or when counted the first
    // kHeadMatches of them.
    std::vector<PieceMatch> matches;
    std::size_t matchCount = 0;
    std::size_t lastEnd = 0;  // the end of its last match, when it has one
    bool counted = false;     // counts holds its matches per needle
    std::vector<std::uint32_t> counts;
    // With replacements: the new bytes of text[begin, upTo), upTo being
    // end or the last match's end past it. Not zeroed when made.
    std::unique_ptr<char[]> made;
    std::size_t madeSize = 0, madeRoom = 0, upTo = 0;
  };

  void Work();
  // Lays out the pieces whose bounds text[0, n) decides and whose search
  // and new bytes read only bytes in it (all of them once n is length_): a
  // piece laid out may be claimed. Called with the lock held, or before the
  // workers start.
  void LayPieces(std::size_t n);
  // A thread's own lists for the pieces it searches: a piece's matches
  // (with replacements), and those of the second half of a piece.
  struct Scratch {
    std::vector<PieceMatch> matches, later;
  };
  // Searches piece k (claimed by this thread) into its matches, from its
  // start as a character start; the search reads on past its end as far as
  // a match there may reach, and stops at the first match beyond. With
  // replacements they are found into scratch.matches and the piece's new
  // bytes and counts made from there. A piece of twice leastHalf_ bytes or
  // more is searched as two halves side by side (ForEachMatchOfTwo), the
  // second from a boundary as between pieces; the first half's walk goes
  // on past it (JoinHalves) as the calling thread's does past a piece's
  // start.
  void Search(std::size_t k, Scratch& scratch);
  // Joins the matches of piece's second half, from mid (offsets from the
  // piece's start), to those of its first, found: as they are where the
  // first half's walk stands at mid, else those the walk finds on until it
  // meets them.
  void JoinHalves(const Piece& piece, std::size_t mid, std::vector<PieceMatch>& found,
                  const std::vector<PieceMatch>& later) const;
  // Makes piece's new bytes from its matches (with replacements), and its
  // counts when it has as many matches as there are needles.
  void Make(Piece& piece, const std::vector<PieceMatch>& found) const;
  // Make where some needle's forms differ in length (kSomeVary) or none's.
  template <bool kSomeVary>
  void MakeAs(Piece& piece, const std::vector<PieceMatch>& found) const;
  // The end of the pieces a thread may claim now: those laid out, and no
  // more than ahead_ past the one handed out. Called with the lock held.
  std::size_t ClaimableEnd() const { return std::min(known_, nextToHand_ + ahead_); }
  // Searches one unclaimed piece within reach on this thread; false when there
  // is none. Called with the lock held; unlocks it while searching.
  bool SearchOne(std::unique_lock<std::mutex>& lock, Scratch& scratch);
  // Walks piece's text from from (a place where the one walk stands) to its
  // end, until a match is one of theirs (the same place, the same needle:
  // from there the walks agree), and returns that one; or theirs' end when
  // none is. Calls onWalked(offset, needle) for each match before, by its
  // offset from the piece's start.
  template <class OnWalked>
  const PieceMatch* WalkUntilMet(const Piece& piece, std::size_t from, const std::vector<PieceMatch>& theirs,
                                 OnWalked&& onWalked) const;
  // Piece k's matches as the one walk finds them, from its last match's end
  // (end_) on: the piece's own matches where the walk stands at its start,
  // else those the walk finds anew until it meets the piece's search.
  void Settle(std::size_t k, Batch* batch);
  // Lets go of piece k's memory, handing it to a piece still to be searched.
  // Called with the lock held.
  void Recycle(std::size_t k);
  // Hands out piece's matches from from on: batch's made (from the piece's
  // start), and its list or its counts.
  void HandOut(const Piece& piece, const PieceMatch* from, Batch* batch) const;
  // Whether the one walk, resumed at end_ with no match before at, stands at
  // a character start at at.
  bool StandsAt(std::size_t at) const;

  const ListSearcher& searcher_;
  const std::vector<std::string>* const replacements_;
  // With replacements: each needle's length (kVaries when its forms differ
  // in length) and its replacement's place in replacementBytes_, where kRoom
  // bytes follow each one, so that a short one is copied as one word of
  // kRoom bytes.
  struct Replacing {
    std::uint32_t needleLength, at, length;
  };
  static constexpr std::uint32_t kVaries = 0xFFFFFFFFu;
  // The length of match m of the piece beginning at base.
  std::size_t LengthOf(std::size_t base, const PieceMatch& m) const {
    if (!replacing_.empty() && replacing_[m.needle].needleLength != kVaries) return replacing_[m.needle].needleLength;
    return searcher_.MatchLength(text_ + base + m.offset, m.needle);
  }
  static constexpr std::size_t kRoom = 16;
  std::vector<Replacing> replacing_;
  bool anyVaries_ = false;  // some needle's kVaries
  std::string replacementBytes_;
  const char* const text_;
  const std::size_t length_;
  std::size_t pieceBytes_;
  std::size_t leastHalf_;
  // Room for as many pieces as the text can be cut into; only the first
  // known_ are laid out, and complete_ once the last of them ends the text.
  std::vector<Piece> pieces_;
  std::size_t ahead_;  // pieces searched at most this far ahead of the one handed out
  std::atomic<std::size_t> matchesHint_{0};  // the matches of the piece searched last

  std::mutex mutex_;
  // The workers wait on claimable_ for a piece within their reach (more
  // text laid out, a piece handed out) or for the stop; the calling thread
  // waits on searched_ for the piece it hands out next. Each hears only its
  // own news: a piece searched wakes no worker, and no worker is woken for
  // a slice read while no piece is within its reach. (Under Wine a wait and
  // a wake each go through its server, one call at a time.)
  std::condition_variable claimable_;
  std::condition_variable searched_;
  std::size_t arrived_;           // under mutex_: text[0, arrived_) is in
  std::size_t known_ = 0;        // under mutex_: pieces laid out
  bool complete_ = false;        // under mutex_: the pieces laid out cover the text
  std::size_t nextToClaim_ = 0;  // under mutex_: pieces are claimed in order
  std::size_t nextToHand_ = 0;   // changed under mutex_, by the calling thread only: the piece it hands out
  bool stopping_ = false;        // under mutex_
  std::vector<std::thread> workers_;

  // The calling thread's own: where the one walk stands after the matches
  // handed out, and what is left of the piece it works on.
  std::size_t end_ = 0;
  std::vector<PieceMatch> walkedAgain_;
  Scratch scratch_;  // for the pieces searched on this thread
  std::size_t restFrom_ = 0;  // piece nextToHand_'s own matches from here follow walkedAgain_
  bool restPending_ = false;
  bool pieceHanded_ = false;  // piece nextToHand_ is handed out: released at the next call
};

// Calls onMatch(const char* hit, std::size_t needle) for each match of
// searcher in text[0, length), as searcher.ForEachMatch does (the same
// matches, in order, on the calling thread; an onMatch that returns bool
// stops the walk with false), with the text searched on several threads
// when it is large enough. The text must not change while the walk lasts.
template <class OnMatch>
void ForEachListMatch(const ListSearcher& searcher, const char* text, std::size_t length, OnMatch&& onMatch,
                      ParallelListWalk::Plan plan = ParallelListWalk::Plan()) {
  if (!ParallelListWalk::Worthwhile(length, plan)) {
    searcher.ForEachMatch(text, length, onMatch);
    return;
  }
  ParallelListWalk walk(searcher, text, length, plan);
  ParallelListWalk::Batch batch;
  while (walk.Next(&batch)) {
    for (const PieceMatch* m = batch.begin; m != batch.end; ++m)
      if (!CallAndGoOn(onMatch, text + batch.base + m->offset, static_cast<std::size_t>(m->needle))) return;
  }
}
