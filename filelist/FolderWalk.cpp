// The folder walk: a stack of folders still to list, so that a deep tree
// takes no deep recursion; a folder's subfolders go on it in reverse order,
// which lists them in order, each one whole before the next.
#include "filelist/FolderWalk.h"

#include <algorithm>
#include <functional>
#include <set>
#include <utility>

namespace {

#ifdef _WIN32
constexpr char kSeparator = '\\';
bool EndsInSeparator(const std::string& path) { return !path.empty() && (path.back() == '\\' || path.back() == '/'); }
#else
constexpr char kSeparator = '/';
bool EndsInSeparator(const std::string& path) { return !path.empty() && path.back() == '/'; }
#endif

// The path of name in folder.
std::string Join(const std::string& folder, const std::string& name) {
  std::string path;
  path.reserve(folder.size() + 1 + name.size());
  path += folder;
  if (!folder.empty() && !EndsInSeparator(folder)) path += kSeparator;
  path += name;
  return path;
}

bool Left(const fileio::FolderEntry& entry, const FolderWalkOptions& options) {
  return (entry.hidden || entry.system) && !options.hidden;
}

}  // namespace

void AddExcludeMasks(const std::string& text, FolderWalkOptions& options) {
  for (std::string mask : SplitMasks(text)) {
    if (EndsInSeparator(mask)) {
      while (EndsInSeparator(mask)) mask.pop_back();
      if (!mask.empty()) options.excludeFolderMasks.push_back(mask);
      continue;
    }
    options.excludeFileMasks.push_back(mask);
    options.excludeFolderMasks.push_back(mask);
  }
}

// The library's string hash on the bytes as they are; with ignoreCase, FNV-1a
// over the folded bytes, its bits mixed at the end so that the low ones,
// which pick the slot, depend on every byte. The low bit is set: 0 marks an
// empty slot.
std::uint64_t ListedPaths::Hash(const std::string& path) const {
  if (!ignoreCase_) return static_cast<std::uint64_t>(std::hash<std::string>()(path)) | 1;
  std::uint64_t h = 0xCBF29CE484222325u;
  for (char c : path) h = (h ^ FoldedByte(c, true)) * 0x100000001B3u;
  h ^= h >> 33;
  h *= 0xFF51AFD7ED558CCDu;
  h ^= h >> 33;
  return h | 1;
}

bool ListedPaths::Same(const Slot& slot, const std::string& path) const {
  if (slot.length != path.size()) return false;
  if (!ignoreCase_) return text_.compare(slot.offset, slot.length, path) == 0;
  for (std::size_t i = 0; i < path.size(); ++i)
    if (FoldedByte(text_[slot.offset + i], ignoreCase_) != FoldedByte(path[i], ignoreCase_)) return false;
  return true;
}

void ListedPaths::Grow() {
  std::vector<Slot> old(slots_.empty() ? 1024 : slots_.size() * 2);
  old.swap(slots_);
  const std::size_t mask = slots_.size() - 1;
  for (const Slot& slot : old) {
    if (slot.hash == 0) continue;
    std::size_t i = slot.hash & mask;
    while (slots_[i].hash != 0) i = (i + 1) & mask;
    slots_[i] = slot;
  }
}

bool ListedPaths::Add(const std::string& path) {
  if (unchecked_) return true;
  if ((count_ + 1) * 4 > slots_.size() * 3) Grow();
  const std::uint64_t hash = Hash(path);
  const std::size_t mask = slots_.size() - 1;
  for (std::size_t i = hash & mask;; i = (i + 1) & mask) {
    Slot& slot = slots_[i];
    if (slot.hash == hash && Same(slot, path)) return false;
    if (slot.hash != 0) continue;
    slot = {hash, text_.size(), path.size()};
    text_ += path;
    ++count_;
    return true;
  }
}

// The two numbers mixed so that the low bits, which pick the slot, depend
// on every bit of both; the low bit set.
std::uint64_t IdentityHash(std::uint64_t volume, std::uint64_t index) {
  std::uint64_t h = index * 0x9E3779B97F4A7C15u ^ volume;
  h ^= h >> 33;
  h *= 0xFF51AFD7ED558CCDu;
  h ^= h >> 33;
  return h | 1;
}

void FileIdentities::Grow() {
  std::vector<Slot> old(slots_.empty() ? 1024 : slots_.size() * 2);
  old.swap(slots_);
  const std::size_t mask = slots_.size() - 1;
  for (const Slot& slot : old) {
    if (slot.hash == 0) continue;
    std::size_t i = slot.hash & mask;
    while (slots_[i].hash != 0) i = (i + 1) & mask;
    slots_[i] = slot;
  }
}

bool FileIdentities::Add(std::uint64_t volume, std::uint64_t index) {
  if ((count_ + 1) * 4 > slots_.size() * 3) Grow();
  const std::uint64_t hash = IdentityHash(volume, index);
  const std::size_t mask = slots_.size() - 1;
  for (std::size_t i = hash & mask;; i = (i + 1) & mask) {
    Slot& slot = slots_[i];
    if (slot.hash == hash && slot.volume == volume && slot.index == index) return false;
    if (slot.hash != 0) continue;
    slot = {hash, volume, index};
    ++count_;
    return true;
  }
}

bool ListedFiles::Add(const std::string& path) {
  std::uint64_t volume = 0, index = 0;
  if (files_->PathIdentity(path.c_str(), volume, index)) return Add(path, volume, index);
  return paths_.Add(path);
}

// The path is recorded only for a file not met before: a second path to a
// file is passed by under its identity whenever that is told.
bool ListedFiles::Add(const std::string& path, std::uint64_t volume, std::uint64_t index) {
  if (!identities_.Add(volume, index)) return false;
  return paths_.Add(path);
}

FolderWalkResult WalkFolder(fileio::FileSystem& files, const std::string& folder,
                            const FolderWalkOptions& options, ListedFiles& listed,
                            std::vector<std::string>& found, FolderWalkSink& sink) {
  FolderWalkResult result;
  std::vector<std::string> pending{folder};
  std::vector<fileio::FolderEntry> entries;
  const bool ignoreCase = options.ignoreCase;
  std::set<std::pair<std::uint64_t, std::uint64_t>> walked;  // identities of the folders listed
  while (!pending.empty()) {
    const std::string at = std::move(pending.back());
    pending.pop_back();
    // The folder's volume is that of the files its listing indexes.
    std::uint64_t volume = 0, index = 0;
    const bool identified = files.PathIdentity(at.c_str(), volume, index);
    if (identified && options.subfolders && !walked.insert({volume, index}).second)
      continue;  // met before through a link the system showed as a folder
    if (!files.ListFolder(at.c_str(), entries)) {
      result.unreadable.push_back({at, files.LastError()});
    } else {
      ++result.foldersListed;
      std::sort(entries.begin(), entries.end(), [ignoreCase](const fileio::FolderEntry& a, const fileio::FolderEntry& b) {
        return NameBefore(a.name, b.name, ignoreCase);
      });
      for (const fileio::FolderEntry& entry : entries) {
        if (entry.kind != fileio::EntryKind::File || Left(entry, options)) continue;
        if (!options.includeMasks.empty() && !MatchesAnyMask(options.includeMasks, entry.name, ignoreCase)) continue;
        if (MatchesAnyMask(options.excludeFileMasks, entry.name, ignoreCase)) continue;
        std::string path = Join(at, entry.name);
        if (!(identified && entry.indexed ? listed.Add(path, volume, entry.index) : listed.Add(path))) continue;
        found.push_back(std::move(path));
        ++result.filesFound;
      }
      if (options.subfolders) {
        for (auto entry = entries.rbegin(); entry != entries.rend(); ++entry) {
          if (entry->kind != fileio::EntryKind::Folder || Left(*entry, options)) continue;
          if (MatchesAnyMask(options.excludeFolderMasks, entry->name, ignoreCase)) continue;
          pending.push_back(Join(at, entry->name));
        }
      }
    }
    sink.FolderListed(result.filesFound, result.foldersListed);
    if (!pending.empty() && sink.StopRequested()) {
      result.stopped = true;
      break;
    }
  }
  return result;
}
