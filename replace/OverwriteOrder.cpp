// See OverwriteOrder.h.
#include "replace/OverwriteOrder.h"

#include <algorithm>
#include <functional>
#include <queue>

namespace {

// The page size as a shift: pages are a power of two bytes, and a shift
// spares a division for each piece of a file with many.
int PageShift(std::size_t pageSize) {
  int shift = 0;
  while ((std::size_t{1} << shift) < pageSize) ++shift;
  return shift;
}

}  // namespace

std::vector<std::uint64_t> ChangedPages(const NewBytesPieces& pieces, std::uint64_t oldSize,
                                        std::size_t pageSize) {
  const int shift = PageShift(pageSize);
  const std::uint64_t size = pieces.Size();
  const std::uint64_t pages = (size + pageSize - 1) / pageSize;
  // Per page, how many of its bytes are kept at their own place.
  std::vector<std::uint64_t> same(pages, 0);
  for (const NewBytesPieces::Piece& piece : pieces.Pieces()) {
    if (!piece.kept || piece.from != piece.newStart) continue;
    for (std::uint64_t at = piece.newStart, end = piece.newStart + piece.length; at < end;) {
      const std::uint64_t page = at >> shift;
      const std::uint64_t pageEnd = std::min(end, (page + 1) * pageSize);
      same[page] += pageEnd - at;
      at = pageEnd;
    }
  }
  (void)oldSize;  // a byte past the old end is never kept at its own place
  std::vector<std::uint64_t> changed;
  for (std::uint64_t page = 0; page < pages; ++page) {
    const std::uint64_t length = std::min<std::uint64_t>(pageSize, size - page * pageSize);
    if (same[page] != length) changed.push_back(page);
  }
  return changed;
}

std::vector<PageRun> OverwriteOrder(const NewBytesPieces& pieces, const std::vector<std::uint64_t>& changed,
                                    std::size_t pageSize, std::size_t maxRunPages) {
  const int shift = PageShift(pageSize);
  std::vector<PageRun> order;
  if (changed.empty()) return order;
  const std::uint64_t size = pieces.Size();
  const std::uint64_t pages = (size + pageSize - 1) / pageSize;
  constexpr std::size_t kNone = static_cast<std::size_t>(-1);
  std::vector<std::size_t> slot(pages, kNone);  // page -> its place in changed
  for (std::size_t i = 0; i < changed.size(); ++i) slot[changed[i]] = i;
  // Who waits for whom, as one table of edges: counted, then filled in.
  std::vector<std::size_t> waits(changed.size(), 0);  // pages not yet written it waits for
  std::vector<std::size_t> firstWaiter(changed.size() + 1, 0);
  std::vector<std::size_t> waiters;
  // A kept stretch at another place: the old bytes of each page it starts
  // in (up to the new end: the length cuts the rest, last of all) wait for
  // the pages where they go. fill false counts the edges, true stores them.
  auto edges = [&](bool fill) {
    for (const NewBytesPieces::Piece& piece : pieces.Pieces()) {
      if (!piece.kept || piece.from == piece.newStart) continue;
      const std::uint64_t end = std::min<std::uint64_t>(std::uint64_t{piece.from} + piece.length, size);
      for (std::uint64_t at = piece.from; at < end;) {
        const std::uint64_t page = at >> shift;
        const std::uint64_t pageEnd = std::min(end, (page + 1) * pageSize);
        const std::uint64_t to = at - piece.from + piece.newStart;
        const std::uint64_t toLast = to + (pageEnd - at) - 1;
        if (slot[page] != kNone) {
          for (std::uint64_t target = to >> shift; target <= toLast >> shift; ++target) {
            if (target == page) continue;  // in place by the same write
            if (fill) {
              waiters[--firstWaiter[slot[target]]] = slot[page];
            } else {
              ++waits[slot[page]];
              ++firstWaiter[slot[target]];
            }
          }
        }
        at = pageEnd;
      }
    }
  };
  edges(false);
  for (std::size_t i = 1; i <= changed.size(); ++i) firstWaiter[i] += firstWaiter[i - 1];
  waiters.resize(firstWaiter[changed.size()]);
  edges(true);  // each count is taken back down to where its waiters begin
  std::priority_queue<std::size_t, std::vector<std::size_t>, std::greater<std::size_t>> ready;
  for (std::size_t i = 0; i < changed.size(); ++i)
    if (waits[i] == 0) ready.push(i);
  std::vector<bool> written(changed.size(), false);
  auto write = [&](std::size_t i) {
    written[i] = true;
    for (std::size_t w = firstWaiter[i]; w < firstWaiter[i + 1]; ++w)
      if (--waits[waiters[w]] == 0) ready.push(waiters[w]);
  };
  while (!ready.empty()) {
    const std::size_t first = ready.top();
    ready.pop();
    if (written[first]) continue;
    write(first);
    std::size_t next = first + 1;
    // The run goes on while the next page is the next page of the file and
    // waits for nothing left: written after the one before, in the same call.
    while (next - first < maxRunPages && next < changed.size() && changed[next] == changed[next - 1] + 1 &&
           !written[next] && waits[next] == 0) {
      write(next);
      ++next;
    }
    order.push_back(PageRun{changed[first], next - first});
  }
  return order;
}
