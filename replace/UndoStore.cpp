// The store of one run's originals and the undo over them. Each file is read
// whole before it is judged, so that its bytes of before the undo are at
// hand to put back should the restore's write fail.
#include "replace/UndoStore.h"

#include <algorithm>
#include <new>

#include "textfile/FileBuffer.h"
#include "replace/FileBytes.h"
#include "replace/OriginalRecipe.h"
#include "textfile/FileRead.h"

#ifdef _WIN32
#include <windows.h>
#else
#include <unistd.h>
#endif

namespace {

constexpr std::uint64_t kMiB = std::uint64_t{1} << 20;

enum class ReadResult { Ok, Missing, CannotOpen };

// The file's bytes as they are on disk now, into buffer, and which file
// they are (the restore writes to that one only).
ReadResult ReadCurrent(fileio::FileSystem& files, const std::string& path, FileBuffer& buffer,
                       std::size_t* size, std::optional<fileio::FileIdentity>* identity) {
  if (ReadWholeFile(files, path.c_str(), buffer, size, nullptr, nullptr, identity) == TextReadStatus::Ok)
    return ReadResult::Ok;
  return files.Exists(path.c_str()) ? ReadResult::CannotOpen : ReadResult::Missing;
}

std::uint64_t PhysicalMemory() {
#ifdef _WIN32
  MEMORYSTATUSEX status{};
  status.dwLength = sizeof status;
  return GlobalMemoryStatusEx(&status) ? status.ullTotalPhys : 0;
#else
  const long pages = sysconf(_SC_PHYS_PAGES), pageSize = sysconf(_SC_PAGESIZE);
  return pages > 0 && pageSize > 0
             ? static_cast<std::uint64_t>(pages) * static_cast<std::uint64_t>(pageSize)
             : 0;
#endif
}

}  // namespace

void UndoStore::Rewritten(const std::string& path, RewrittenOriginal&& original,
                          const Fingerprint& written) {
  if (overBudget_) return;
  const auto found = index_.find(path);
  if (found != index_.end()) {  // changed again: the bytes from before the run stay
    Entry& entry = entries_[found->second];
    if (entry.isRecipe && !KeepMadeOriginal(entry, original)) return GiveUp();
    entry.written = written;
    return;
  }
  const bool byRecipe = !original.recipe.empty();
  const std::size_t cost = (byRecipe ? original.recipe.size() : original.size) + path.size();
  if (cost > budget_ - used_) return GiveUp();
  try {
    Entry entry{path, {}, byRecipe, written};
    if (byRecipe)
      entry.kept = std::move(original.recipe);
    else
      entry.kept.assign(original.data, original.size);
    entries_.push_back(std::move(entry));
    index_.emplace(path, entries_.size() - 1);
  } catch (const std::bad_alloc&) {
    return GiveUp();
  }
  used_ += cost;
}

// A recipe tells the original by the bytes of the write it was recorded
// from; a later write of the same path starts from those bytes (later), so
// the original is made from them now and kept as it is. False when it
// cannot be made or kept within the budget.
bool UndoStore::KeepMadeOriginal(Entry& entry, const RewrittenOriginal& later) {
  try {
    std::string original;
    if (!MakeOriginal(entry.kept, later.data, later.size, &original)) return false;
    if (original.size() > entry.kept.size() &&
        original.size() - entry.kept.size() > budget_ - used_)
      return false;
    used_ = used_ - entry.kept.size() + original.size();
    entry.kept = std::move(original);
    entry.isRecipe = false;
    return true;
  } catch (const std::bad_alloc&) {
    return false;
  }
}

void UndoStore::GiveUp() {
  overBudget_ = true;
  std::vector<Entry>().swap(entries_);
  index_.clear();
  used_ = 0;
}

UndoReport UndoStore::Undo(fileio::FileSystem& files) {
  UndoReport report;
  std::vector<Entry> keep;  // to be tried again
  std::vector<LeftAlone> leftAlone;
  FileBuffer current;  // a kept file as it is now
  std::size_t currentSize = 0;
  std::string made;    // its original, made from current by the kept recipe
  std::optional<fileio::FileIdentity> identity;  // of current
  for (auto entry = entries_.rbegin(); entry != entries_.rend(); ++entry) {
    LeftAlone left;
    left.path = entry->path;
    const ReadResult read = ReadCurrent(files, entry->path, current, &currentSize, &identity);
    SameFileOpen opened = SameFileOpen::Opened;
    if (read != ReadResult::Ok) {
      left.reason = read == ReadResult::Missing ? LeftAloneReason::Missing
                                                : LeftAloneReason::CannotOpen;
      keep.push_back(std::move(*entry));  // it may be back (a drive plugged in) for a retry
    } else if (FingerprintOf(current.Data(), currentSize) != entry->written ||
               // Changed before the write, and (below) changed since it was judged: two moments.
               // NOLINTNEXTLINE(bugprone-branch-clone)
               (entry->isRecipe && !MakeOriginal(entry->kept, current.Data(), currentSize, &made))) {
      left.reason = LeftAloneReason::Changed;
    } else if (WriteFileBytes(files, entry->path.c_str(), OriginalOf(*entry, made).data(),
                              OriginalOf(*entry, made).size(), identity, SameFileCheck::Unchanged, &opened)) {
      ++report.restored;
      continue;
    } else if (opened == SameFileOpen::ChangedSinceRead) {
      left.reason = LeftAloneReason::Changed;  // replaced or written to since it was judged
    } else if (opened == SameFileOpen::CannotOpen) {
      left.reason = LeftAloneReason::CannotOpen;
      keep.push_back(std::move(*entry));
    } else if (WriteFileBytes(files, entry->path.c_str(), current.Data(), currentSize, identity,
                              SameFileCheck::SameFile)) {
      left.reason = LeftAloneReason::WriteFailed;
      keep.push_back(std::move(*entry));
    } else {
      // Neither version is on disk whole: keep the one nobody can make again.
      const std::string& original = OriginalOf(*entry, made);
      left.recoveryPath = SaveRecoveryCopy(files, entry->path, original.data(), original.size());
      left.reason = left.recoveryPath.empty() ? LeftAloneReason::WriteFailedLost
                                              : LeftAloneReason::WriteFailedSaved;
    }
    leftAlone.push_back(std::move(left));
  }
  report.leftAlone.assign(leftAlone.rbegin(), leftAlone.rend());

  entries_.assign(std::make_move_iterator(keep.rbegin()), std::make_move_iterator(keep.rend()));
  index_.clear();
  used_ = 0;
  for (std::size_t i = 0; i < entries_.size(); ++i) {
    index_.emplace(entries_[i].path, i);
    used_ += entries_[i].kept.size() + entries_[i].path.size();
  }
  return report;
}

std::size_t DefaultUndoBudget() {
  std::uint64_t budget = 1024 * kMiB;
  if (sizeof(void*) < 8) budget = 512 * kMiB;
  const std::uint64_t physical = PhysicalMemory();
  if (physical > 0) budget = std::min(budget, physical / 4);
  return static_cast<std::size_t>(budget);
}

