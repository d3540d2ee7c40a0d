// See PagePrints.h.
#include "replace/PagePrints.h"

#include <algorithm>
#include <memory>
#include <thread>

#include "engine/Processors.h"
#include "replace/Fingerprint.h"

namespace {

// Pages [first, last) of pages, with a page's worth of room in buffer.
void PrintSome(const NewBytesPieces& pieces, const char* original, std::uint64_t oldSize,
               const std::vector<std::uint64_t>& pages, std::size_t pageSize, std::size_t first, std::size_t last,
               char* buffer, std::uint64_t* newPrints, std::uint64_t* oldPrints) {
  for (std::size_t i = first; i < last; ++i) {
    const std::uint64_t start = pages[i] * pageSize;
    const std::size_t length = static_cast<std::size_t>(std::min<std::uint64_t>(pageSize, pieces.Size() - start));
    pieces.CopyOut(start, length, buffer);
    newPrints[i] = FingerprintOf(buffer, length).hash;
    const std::size_t oldLength =
        start < oldSize ? static_cast<std::size_t>(std::min<std::uint64_t>(pageSize, oldSize - start)) : 0;
    oldPrints[i] = FingerprintOf(original + (start < oldSize ? start : 0), oldLength).hash;
  }
}

}  // namespace

void PagePrints(const NewBytesPieces& pieces, const char* original, std::uint64_t oldSize,
                const std::vector<std::uint64_t>& pages, std::size_t pageSize, std::vector<std::uint64_t>* newPrints,
                std::vector<std::uint64_t>* oldPrints) {
  newPrints->assign(pages.size(), 0);
  oldPrints->assign(pages.size(), 0);
  // A thread for every 4 MB at least: a small file is done here at once.
  constexpr std::size_t kBytesPerThread = std::size_t{4} << 20;
  const std::size_t wanted = pages.size() * pageSize / kBytesPerThread;
  // (The processors are counted only for a file that wants more than one:
  // the count costs system calls.)
  const std::size_t threads =
      wanted < 2 ? 1 : std::max<std::size_t>(1, std::min<std::size_t>({wanted, ProcessorsAtHand(), 8}));
  std::unique_ptr<char[]> buffers(new char[threads * pageSize]);
  const std::size_t share = (pages.size() + threads - 1) / threads;
  std::vector<std::thread> helpers;
  for (std::size_t t = 1; t < threads; ++t)
    helpers.emplace_back([&, t] {
      PrintSome(pieces, original, oldSize, pages, pageSize, std::min(pages.size(), t * share),
                std::min(pages.size(), (t + 1) * share), buffers.get() + t * pageSize, newPrints->data(),
                oldPrints->data());
    });
  PrintSome(pieces, original, oldSize, pages, pageSize, 0, std::min(pages.size(), share), buffers.get(),
            newPrints->data(), oldPrints->data());
  for (std::thread& helper : helpers) helper.join();
}
