// See NewBytesPieces.h.
#include "replace/NewBytesPieces.h"

#include <algorithm>
#include <cstring>

// Records a rewrite's output through Add as kept or inserted pieces whose newStart values run on
// without gaps, which lets CopyOut find any offset by binary search. Once givenUp_ is set, Add
// ignores further pieces, so Size() and the pieces count only while Complete() holds.
NewBytesPieces::NewBytesPieces(const char* original, std::size_t size)
    : original_(original), originalSize_(size), givenUp_(size >= kLargest) {}

void NewBytesPieces::Add(const char* p, std::size_t n) {
  if (givenUp_ || n == 0) return;
  const std::uintptr_t at = reinterpret_cast<std::uintptr_t>(p);
  const std::uintptr_t start = reinterpret_cast<std::uintptr_t>(original_);
  // Compared by subtraction so that no sum can overflow. A piece starting before keptEnd_ is
  // copied as inserted bytes, even though it points into the original.
  const bool ofOriginal = at >= start && at - start < originalSize_ && n <= originalSize_ - (at - start) &&
                          at - start >= keptEnd_;
  if (ofOriginal) {
    const std::uint64_t from = at - start;
    Piece* const last = pieces_.empty() ? nullptr : &pieces_.back();
    if (last && last->kept && last->from + std::uint64_t{last->length} == from) {
      last->length += static_cast<std::uint32_t>(n);  // a stretch handed on in two parts
    } else {
      pieces_.push_back(Piece{size_, static_cast<std::uint32_t>(from), static_cast<std::uint32_t>(n), 1});
    }
    keptEnd_ = from + n;
  } else if (!pieces_.empty() && !pieces_.back().kept) {
    // The last inserted piece ends where the store ends, so appending keeps its bytes contiguous.
    inserted_.append(p, n);
    pieces_.back().length += static_cast<std::uint32_t>(n);
  } else {
    pieces_.push_back(Piece{size_, static_cast<std::uint32_t>(inserted_.size()), static_cast<std::uint32_t>(n), 0});
    inserted_.append(p, n);
  }
  size_ += n;
  // For an original of 1,000,000 bytes the limit is 254,096: 15,881 pieces with nothing inserted.
  if (pieces_.size() * sizeof(Piece) + inserted_.size() > originalSize_ / 4 + 4096) {
    givenUp_ = true;
    pieces_ = std::deque<Piece>();
    inserted_ = std::string();
  }
}

void NewBytesPieces::CopyOut(std::uint64_t at, std::size_t n, char* out) const {
  auto piece = std::upper_bound(pieces_.begin(), pieces_.end(), at,
                                [](std::uint64_t value, const Piece& p) { return value < p.newStart; });
  // With pieces starting at 0, 10 and 15, at = 12 finds 15 and steps back to 10.
  --piece;  // the piece holding at: the first starts at 0
  while (n > 0) {
    const std::uint64_t within = at - piece->newStart;
    const std::size_t take = static_cast<std::size_t>(std::min<std::uint64_t>(n, piece->length - within));
    std::memcpy(out, Bytes(*piece) + within, take);
    out += take;
    at += take;
    n -= take;
    ++piece;
  }
}
