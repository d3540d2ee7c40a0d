// The sets of filelist/ListedFiles.h, each a table of open addressing
// (linear probing) in one vector, and the identities of many paths from
// the listings of their folders.
#include "filelist/ListedFiles.h"

#include <functional>
#include <unordered_map>

#include "filelist/PathParts.h"

namespace {

// Doubles a table of open addressing (1024 slots at first) and puts each
// slot in use (hash not 0) where linear probing finds it in the new size.
template <class Slot>
void GrowTable(std::vector<Slot>& slots) {
  std::vector<Slot> old(slots.empty() ? 1024 : slots.size() * 2);
  old.swap(slots);
  const std::size_t mask = slots.size() - 1;
  for (const Slot& slot : old) {
    if (slot.hash == 0) continue;
    std::size_t i = slot.hash & mask;
    while (slots[i].hash != 0) i = (i + 1) & mask;
    slots[i] = slot;
  }
}

}  // namespace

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

void ListedPaths::Grow() { GrowTable(slots_); }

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

namespace {

// The two numbers mixed so that the low bits, which pick the slot, depend
// on every bit of both; the low bit set.
std::uint64_t IdentityHash(std::uint64_t volume, std::uint64_t index) {
  std::uint64_t h = index * 0x9E3779B97F4A7C15u ^ volume;
  h ^= h >> 33;
  h *= 0xFF51AFD7ED558CCDu;
  h ^= h >> 33;
  return h | 1;
}

}  // namespace

void FileIdentities::Grow() { GrowTable(slots_); }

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

namespace {

struct Identity {
  bool known = false;
  std::uint64_t volume = 0, index = 0;
};

// Whether the system opens folder + name as the entry name of folder's
// listing: on Windows not when the name ends in a dot or a space, which the
// system drops from a path (an entry may hold them, made through \\?\).
bool OpensAsListed(const std::string& name) {
#ifdef _WIN32
  return !name.empty() && name.back() != '.' && name.back() != ' ';
#else
  return !name.empty();
#endif
}

// The identities of the paths of one folder (the folder part they share,
// as they write it: the system resolves it alike in both) from one listing
// of it, where it indexes their names exactly; the others are left unknown.
// A folder that cannot be told or listed tells nothing.
void IdentifyInFolder(fileio::FileSystem& files, const std::string& folder, const std::vector<std::string>& paths,
                      const std::vector<std::size_t>& members, std::vector<Identity>& identities) {
  std::uint64_t volume = 0, index = 0;
  std::vector<fileio::FolderEntry> entries;
  const char* listed = folder.empty() ? "." : folder.c_str();
  if (!files.PathIdentity(listed, volume, index) || !files.ListFolder(listed, entries)) return;
  std::unordered_map<std::string, std::uint64_t> indexes;
  for (const fileio::FolderEntry& entry : entries)
    if (entry.indexed) indexes.emplace(entry.name, entry.index);
  for (std::size_t member : members) {
    const std::string name = paths[member].substr(folder.size());
    const auto found = OpensAsListed(name) ? indexes.find(name) : indexes.end();
    if (found != indexes.end()) identities[member] = {true, volume, found->second};
  }
}

}  // namespace

std::vector<bool> ListedFiles::AddAll(const std::vector<std::string>& paths) {
  // The paths by their folder part, as written; a drive-relative one (C:a)
  // has no folder to list.
  std::unordered_map<std::string, std::vector<std::size_t>> byFolder;
  for (std::size_t i = 0; i < paths.size(); ++i) {
    const std::size_t nameStart = NameStart(paths[i]);
    if (nameStart == paths[i].size() || (nameStart > 0 && paths[i][nameStart - 1] == ':')) continue;
    byFolder[paths[i].substr(0, nameStart)].push_back(i);
  }
  std::vector<Identity> identities(paths.size());
  for (const auto& folder : byFolder)
    if (folder.second.size() >= kPathsForAListing)
      IdentifyInFolder(*files_, folder.first, paths, folder.second, identities);
  std::vector<bool> taken(paths.size());
  for (std::size_t i = 0; i < paths.size(); ++i) {
    Identity& identity = identities[i];
    if (!identity.known) identity.known = files_->PathIdentity(paths[i].c_str(), identity.volume, identity.index);
    taken[i] = identity.known ? Add(paths[i], identity.volume, identity.index) : paths_.Add(paths[i]);
  }
  return taken;
}
