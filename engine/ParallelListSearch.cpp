// See ParallelListSearch.h. The workers and the calling thread share one
// lock, taken per piece (a piece is about a megabyte of text): claiming a
// piece, marking it searched, handing one out. A piece's matches are written
// only by the thread that claimed it, and read by the calling thread once it
// has seen the piece marked searched under the lock.
#include "engine/ParallelListSearch.h"

#include "engine/CopyBytes.h"
#include "engine/Processors.h"

#include <algorithm>
#include <cstring>
#include <limits>
#include <system_error>
#include <utility>

namespace {

// How far a boundary may move forward to find a place where any walk that
// comes by stands at a character start; past it the boundary stays where
// it is, and the calling thread walks on from the match or character that
// runs across it.
constexpr std::size_t kMostBoundaryMove = 4096;

// The first place at or after at (and before limit) where a walk stands at a
// character start whatever came before: after a byte that is not a lead
// byte for Shift-JIS, at an even offset for UTF-16's units, anywhere for
// UTF-8; at itself when there is none.
std::size_t BoundaryFrom(CharacterStarts starts, const char* text, std::size_t at, std::size_t limit) {
  switch (starts) {
    case CharacterStarts::EveryByte: return at;
    case CharacterStarts::EvenOffset: return std::min(at + (at & 1), limit);
    case CharacterStarts::ShiftJis:
      for (std::size_t c = at; c < limit && c < at + kMostBoundaryMove; ++c)
        if (!IsLeadByte(text[c - 1])) return c;
      return at;
  }
  return at;
}

}  // namespace

unsigned ParallelListWalk::WorkersOfThisMachine() {
  const unsigned processors = ProcessorsAtHand();
  return processors <= 1 ? 0 : std::min(processors - 1, 7u);
}

ParallelListWalk::ParallelListWalk(const ListSearcher& searcher, const char* text, std::size_t length, Plan plan)
    : searcher_(searcher), replacements_(plan.replacements), text_(text), length_(length),
      arrived_(plan.arriving ? 0 : length) {
  // Offsets within a piece are held in 32 bits.
  pieceBytes_ = std::max<std::size_t>(1, std::min<std::size_t>(plan.pieceBytes, std::numeric_limits<std::int32_t>::max()));
  // Every piece but the last holds pieceBytes_ or more.
  pieces_.resize(length / pieceBytes_ + 1);
  leastHalf_ = std::max<std::size_t>(1, plan.leastHalf);
  LayPieces(arrived_);
  ahead_ = 2 * (static_cast<std::size_t>(plan.workers) + 1) + 1;
  if (plan.arriving) ahead_ = std::max(ahead_, kMostBytesAheadWhileArriving / pieceBytes_);
  if (replacements_) {
    for (std::size_t i = 0; i < replacements_->size(); ++i) {
      const std::string& r = (*replacements_)[i];
      anyVaries_ = anyVaries_ || searcher.LengthVaries(i);
      const std::uint32_t length = static_cast<std::uint32_t>(searcher.NeedleLength(i));
      replacing_.push_back({searcher.LengthVaries(i) ? kVaries : length,
                            static_cast<std::uint32_t>(replacementBytes_.size()), static_cast<std::uint32_t>(r.size())});
      replacementBytes_ += r;
      replacementBytes_.append(kRoom, '\0');
    }
  }
  workers_.reserve(plan.workers);  // so that only a thread's start can fail below, and no thread is left running
  for (unsigned i = 0; i < plan.workers; ++i) {
    try {
      workers_.emplace_back([this] { Work(); });
    } catch (const std::system_error&) {
      break;  // no more threads to be had: those there are (or the caller alone) search it all
    }
  }
}

ParallelListWalk::~ParallelListWalk() {
  {
    std::lock_guard<std::mutex> lock(mutex_);
    stopping_ = true;
  }
  claimable_.notify_all();
  for (std::thread& worker : workers_) worker.join();
}

void ParallelListWalk::LayPieces(std::size_t n) {
  while (!complete_) {
    const std::size_t begin = known_ > 0 ? pieces_[known_ - 1].end : 0;
    std::size_t end = length_;
    if (length_ - begin >= 2 * pieceBytes_) {
      if (n < std::min(length_, begin + pieceBytes_ + kMostBoundaryMove)) return;  // BoundaryFrom's bytes
      end = BoundaryFrom(searcher_.Starts(), text_, begin + pieceBytes_, length_);
    } else if (n < length_) {
      return;  // the last piece: it ends the text
    }
    // Its search reads on past its end as far as a match may reach, and
    // Make copies a run of the text as kRoom bytes at once.
    if (n < std::min(length_, end + searcher_.LongestNeedleLength() + kRoom)) return;
    Piece& piece = pieces_[known_++];
    piece.begin = begin;
    piece.end = end;
    complete_ = end == length_;
  }
}

void ParallelListWalk::Arrived(std::size_t n) {
  std::size_t news;
  {
    std::lock_guard<std::mutex> lock(mutex_);
    if (n <= arrived_) return;
    arrived_ = std::min(n, length_);
    const std::size_t before = ClaimableEnd();
    LayPieces(arrived_);
    // Only a piece laid out within the workers' reach is news to one of
    // them: not every read's few hundred KB, nor a piece beyond the reach
    // (once the workers have searched that far, the rest of the read wakes
    // none of them).
    news = ClaimableEnd() - before;
  }
  for (std::size_t i = 0; i < news && i < workers_.size(); ++i) claimable_.notify_one();
}

void ParallelListWalk::Work() {
  Scratch scratch;
  std::unique_lock<std::mutex> lock(mutex_);
  while (!stopping_) {
    if (SearchOne(lock, scratch)) continue;
    if (complete_ && nextToClaim_ >= known_) return;
    claimable_.wait(lock);  // for the calling thread to hand out a piece, or more text to arrive
  }
}

bool ParallelListWalk::SearchOne(std::unique_lock<std::mutex>& lock, Scratch& scratch) {
  if (nextToClaim_ >= ClaimableEnd()) return false;
  const std::size_t k = nextToClaim_++;
  pieces_[k].state = State::Searching;
  lock.unlock();
  bool searched = true;
  try {
    Search(k, scratch);
  } catch (...) {  // out of memory here: the calling thread searches the piece again, and may fail itself
    std::vector<PieceMatch>().swap(pieces_[k].matches);
    searched = false;
  }
  lock.lock();
  pieces_[k].state = searched ? State::Searched : State::Failed;
  searched_.notify_one();  // the calling thread may wait for it; no worker does
  return true;
}

void ParallelListWalk::Search(std::size_t k, Scratch& scratch) {
  Piece& piece = pieces_[k];
  const std::size_t longest = searcher_.LongestNeedleLength();
  const std::size_t reach = std::min(length_, piece.end + longest);
  std::vector<PieceMatch>& found = replacements_ ? scratch.matches : piece.matches;
  found.clear();
  // Room for as many matches as the piece searched last found, and an
  // eighth more, made at once: grown by doubling, the list would be copied
  // into fresh memory several times over.
  const std::size_t hint = matchesHint_.load(std::memory_order_relaxed);
  if (found.capacity() < hint + hint / 8) found.reserve(hint + hint / 8);
  // Stores the matches before end into list, by their offsets from the piece's start.
  auto storeBefore = [this, &piece](std::vector<PieceMatch>& list, std::size_t end) {
    return [this, &piece, &list, end](const char* hit, std::size_t needle) {
      const std::size_t at = static_cast<std::size_t>(hit - text_);
      if (at >= end) return false;
      // Each field stored in place: a match made on the stack and copied in
      // whole was read back before its two halves had been written out.
      PieceMatch& m = list.emplace_back();
      m.offset = static_cast<std::uint32_t>(at - piece.begin);
      m.needle = static_cast<std::uint32_t>(needle);
      return true;
    };
  };
  const std::size_t half = piece.begin + (piece.end - piece.begin) / 2;
  const std::size_t mid = (piece.end - piece.begin) / 2 >= leastHalf_
                              ? BoundaryFrom(searcher_.Starts(), text_, half, piece.end)
                              : piece.end;
  if (mid == piece.end) {
    searcher_.ForEachMatch(text_ + piece.begin, reach - piece.begin, storeBefore(found, piece.end));
  } else {
    std::vector<PieceMatch>& later = scratch.later;
    later.clear();
    if (later.capacity() < hint / 2 + hint / 8) later.reserve(hint / 2 + hint / 8);
    const std::size_t firstReach = std::min(length_, mid + longest);
    searcher_.ForEachMatchOfTwo(text_ + piece.begin, firstReach - piece.begin, storeBefore(found, mid),
                                text_ + mid, reach - mid, storeBefore(later, piece.end));
    JoinHalves(piece, mid, found, later);
  }
  matchesHint_.store(found.size(), std::memory_order_relaxed);
  piece.matchCount = found.size();
  piece.lastEnd = found.empty() ? 0 : piece.begin + found.back().offset + LengthOf(piece.begin, found.back());
  if (!replacements_) return;
  Make(piece, found);
  const std::size_t kept = piece.counted ? std::min(found.size(), kHeadMatches) : found.size();
  piece.matches.assign(found.begin(), found.begin() + static_cast<long>(kept));
}

template <class OnWalked>
const PieceMatch* ParallelListWalk::WalkUntilMet(const Piece& piece, std::size_t from,
                                                 const std::vector<PieceMatch>& theirs, OnWalked&& onWalked) const {
  const PieceMatch* met = theirs.data() + theirs.size();
  const std::size_t reach = std::min(length_, piece.end + searcher_.LongestNeedleLength());
  searcher_.ForEachMatch(text_ + from, reach - from, [&](const char* hit, std::size_t needle) {
    const std::size_t at = static_cast<std::size_t>(hit - text_);
    if (at >= piece.end) return false;
    const std::uint32_t offset = static_cast<std::uint32_t>(at - piece.begin);
    const auto same = std::lower_bound(theirs.begin(), theirs.end(), offset,
                                       [](const PieceMatch& m, std::uint32_t o) { return m.offset < o; });
    if (same != theirs.end() && same->offset == offset && same->needle == needle) {
      met = &*same;
      return false;
    }
    onWalked(offset, static_cast<std::uint32_t>(needle));
    return true;
  });
  return met;
}

void ParallelListWalk::JoinHalves(const Piece& piece, std::size_t mid, std::vector<PieceMatch>& found,
                                  const std::vector<PieceMatch>& later) const {
  std::size_t stands = piece.begin;  // where the first half's walk stands: its last match's end
  if (!found.empty()) stands += found.back().offset + LengthOf(piece.begin, found.back());
  const PieceMatch* laterFrom = later.data();
  if (stands > mid || !StartsCharacter(searcher_.Starts(), text_ + stands, text_ + mid)) {
    // A match (or a character) runs across mid: the walk goes on from its
    // end until one of its matches is one the second half's walk found too.
    laterFrom = WalkUntilMet(piece, stands, later, [&found](std::uint32_t offset, std::uint32_t needle) {
      found.push_back({offset, needle});
    });
  }
  found.insert(found.end(), laterFrom, later.data() + later.size());
}

void ParallelListWalk::Make(Piece& piece, const std::vector<PieceMatch>& found) const {
  if (anyVaries_) MakeAs<true>(piece, found);
  else MakeAs<false>(piece, found);
}

template <bool kSomeVary>
void ParallelListWalk::MakeAs(Piece& piece, const std::vector<PieceMatch>& found) const {
  // Counted here when it has as many matches as there are needles; else
  // the calling thread counts its matches, as few as they are.
  const bool counted = found.size() >= replacing_.size();
  piece.counted = counted;
  if (counted) piece.counts.assign(replacing_.size(), 0);
  std::uint32_t* const counts = piece.counts.data();
  piece.upTo = piece.end;
  if (!found.empty())
    piece.upTo = std::max(piece.upTo, piece.begin + found.back().offset + LengthOf(piece.begin, found.back()));
  std::size_t size = piece.upTo - piece.begin;
  if constexpr (kSomeVary) {
    for (const PieceMatch& m : found) size = size - LengthOf(piece.begin, m) + replacing_[m.needle].length;
  } else {
    for (const PieceMatch& m : found) size = size - replacing_[m.needle].needleLength + replacing_[m.needle].length;
  }
  // Room for a word of kRoom bytes written at the last piece's start. A
  // buffer made anew gets an eighth more, so that the pieces after, which
  // take it over (Recycle), mostly fit in it: fresh memory costs the
  // system's zeroing of its pages.
  if (size + kRoom > piece.madeRoom) {
    piece.made.reset();  // the old bytes are not needed: let go of them first
    const std::size_t room = size + size / 8 + kRoom;
    piece.made.reset(new char[room]);
    piece.madeRoom = room;
  }
  // The short pieces (most runs between matches, most replacements) are
  // copied as one word of kRoom bytes, the bytes past them written over
  // next: the text's where kRoom bytes are left in it, the replacements'
  // always (they have the room after them).
  char* out = piece.made.get();
  const char* from = text_ + piece.begin;
  const char* const textEnd = text_ + length_;
  for (const PieceMatch& m : found) {
    const char* const hit = text_ + piece.begin + m.offset;
    const std::size_t run = static_cast<std::size_t>(hit - from);
    if (run <= kRoom && static_cast<std::size_t>(textEnd - from) >= kRoom) std::memcpy(out, from, kRoom);
    else CopyBytes(out, from, run);
    out += run;
    const Replacing& r = replacing_[m.needle];
    if (counted) ++counts[m.needle];
    if (r.length <= kRoom) std::memcpy(out, replacementBytes_.data() + r.at, kRoom);
    else std::memcpy(out, replacementBytes_.data() + r.at, r.length);
    out += r.length;
    if constexpr (kSomeVary)
      from = hit + (r.needleLength != kVaries ? r.needleLength : searcher_.MatchLength(hit, m.needle));
    else
      from = hit + r.needleLength;
  }
  CopyBytes(out, from, static_cast<std::size_t>(text_ + piece.upTo - from));
  piece.madeSize = size;
}

bool ParallelListWalk::Next(Batch* batch) {
  if (restPending_) {
    restPending_ = false;
    Piece& piece = pieces_[nextToHand_];
    const PieceMatch* const met = piece.matches.data() + restFrom_;
    batch->base = piece.begin;
    HandOut(piece, met, batch);
    batch->count = piece.matchCount - restFrom_;
    if (replacements_) {
      // The piece's new bytes from the match where the walks met: its place
      // in them is its place in the text, moved by the matches before it,
      // which its counts no longer hold.
      std::size_t at = met->offset;
      for (const PieceMatch* m = piece.matches.data(); m != met; ++m) {
        at = at - LengthOf(piece.begin, *m) + replacing_[m->needle].length;
        if (piece.counted) --piece.counts[m->needle];
      }
      batch->made = piece.made.get() + at;
      batch->madeSize = piece.madeSize - at;
      batch->madeFrom = piece.begin + met->offset;
      batch->upTo = piece.upTo;
    }
    end_ = piece.lastEnd;
    return true;
  }
  std::unique_lock<std::mutex> lock(mutex_);
  if (pieceHanded_) {  // the batches before were the whole of that piece
    pieceHanded_ = false;
    Recycle(nextToHand_);
    ++nextToHand_;
    claimable_.notify_one();  // the reach moved on by one piece
  }
  const std::size_t k = nextToHand_;
  if (k >= known_) return false;  // complete_: the whole text has arrived
  while (pieces_[k].state == State::Waiting || pieces_[k].state == State::Searching)
    if (!SearchOne(lock, scratch_)) searched_.wait(lock);
  const bool failed = pieces_[k].state == State::Failed;
  lock.unlock();
  if (failed) Search(k, scratch_);
  Settle(k, batch);
  pieceHanded_ = true;
  return true;
}

void ParallelListWalk::Recycle(std::size_t k) {
  // Piece k + ahead_ is claimed only once k is handed out (the lock is held
  // here): it takes k's memory, so that pieces reuse a few buffers rather
  // than have the system give them fresh, zeroed pages each time.
  Piece& done = pieces_[k];
  done.matches.clear();
  if (k + ahead_ < known_) {
    Piece& next = pieces_[k + ahead_];
    std::swap(next.matches, done.matches);
    std::swap(next.counts, done.counts);
    std::swap(next.made, done.made);
    std::swap(next.madeRoom, done.madeRoom);
  }
  std::vector<PieceMatch>().swap(done.matches);
  std::vector<std::uint32_t>().swap(done.counts);
  done.made.reset();
  done.madeRoom = 0;
}

void ParallelListWalk::HandOut(const Piece& piece, const PieceMatch* from, Batch* batch) const {
  batch->made = replacements_ ? piece.made.get() : nullptr;
  if (piece.counted) {
    batch->begin = batch->end = nullptr;
    batch->counts = piece.counts.data();
  } else {
    batch->begin = from;
    batch->end = piece.matches.data() + piece.matches.size();
    batch->counts = nullptr;
  }
}

bool ParallelListWalk::StandsAt(std::size_t at) const {
  return StartsCharacter(searcher_.Starts(), text_ + end_, text_ + at);
}

void ParallelListWalk::Settle(std::size_t k, Batch* batch) {
  const Piece& piece = pieces_[k];
  const std::vector<PieceMatch>& found = piece.matches;
  batch->base = piece.begin;
  if (end_ <= piece.begin && StandsAt(piece.begin)) {
    HandOut(piece, found.data(), batch);
    batch->count = piece.matchCount;
    batch->madeSize = piece.madeSize;
    batch->madeFrom = piece.begin;
    batch->upTo = piece.upTo;
    if (piece.matchCount > 0) end_ = piece.lastEnd;
    return;
  }
  // A match (or a character) runs across the piece's start: walk on from
  // its end until a match is one the piece's search found too. No match of
  // the walk lies before the piece's start: those were handed out with the
  // piece before.
  walkedAgain_.clear();
  const PieceMatch* const none = found.data() + found.size();
  const PieceMatch* met = none;
  if (end_ < piece.end) {
    met = WalkUntilMet(piece, end_, found, [this, &piece](std::uint32_t offset, std::uint32_t needle) {
      walkedAgain_.push_back({offset, needle});
      end_ = piece.begin + offset + LengthOf(piece.begin, {offset, needle});
    });
  }
  restPending_ = met != none;
  if (restPending_) restFrom_ = static_cast<std::size_t>(met - found.data());
  batch->begin = walkedAgain_.data();
  batch->end = walkedAgain_.data() + walkedAgain_.size();
  batch->count = walkedAgain_.size();
  batch->counts = nullptr;
  batch->made = nullptr;
}
