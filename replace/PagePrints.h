// The fingerprint hashes of the pages a rewrite writes, for its journal
// (RewriteJournal.h): of each page's new bytes and of its old ones (up to
// the old end). A large file's pages are shared out among the processors,
// so the journal costs its file little more than one pass over memory.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "replace/NewBytesPieces.h"

void PagePrints(const NewBytesPieces& pieces, const char* original, std::uint64_t oldSize,
                const std::vector<std::uint64_t>& pages, std::size_t pageSize, std::vector<std::uint64_t>* newPrints,
                std::vector<std::uint64_t>* oldPrints);
