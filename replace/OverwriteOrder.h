// The order in which a file's new bytes are written over its old ones so
// that, whenever the writing stops, every old byte still needed lies either
// in its old place (not yet written over) or in its new place (written): the
// file can then always be put back from its bytes and the undo's recipe
// (RewriteJournal.h), as memmove chooses its direction.
//
// The file is cut into pages of the file system's atomic write size (a
// power of two), which a stopped write puts in place whole or not at all. A page is written only
// when its new bytes differ from the old (some piece there is inserted or
// moved). Writing page q destroys the old bytes there; those of them that
// move (a kept stretch at another place) must already be in place, so q
// waits for the pages they go to. Kept stretches keep their order, so
// these waits never form a cycle (of two pages that wait for each other,
// the bytes of one would overtake those of the other). Pages are written
// as runs of consecutive pages, each in one write call, smallest ready
// page first: a stretch moving later is written from its end, one moving
// earlier from its start, and runs grow as long as the moves allow (a move
// of a page or less: page by page).
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "replace/NewBytesPieces.h"

struct PageRun {
  std::uint64_t first;  // page number
  std::uint64_t count;
};

// The pages of the new bytes that differ from the old ones, in order: those
// not wholly made of kept bytes at their own place. oldSize: the original's
// length. A file that grows has its pages past the old end among them.
std::vector<std::uint64_t> ChangedPages(const NewBytesPieces& pieces, std::uint64_t oldSize,
                                        std::size_t pageSize);

// Every page of changed in write order, as runs of at most maxRunPages.
std::vector<PageRun> OverwriteOrder(const NewBytesPieces& pieces, const std::vector<std::uint64_t>& changed,
                                    std::size_t pageSize, std::size_t maxRunPages);
