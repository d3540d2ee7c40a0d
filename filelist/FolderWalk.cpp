// The folder walk: a stack of folders still to list, so that a deep tree
// takes no deep recursion; a folder's subfolders go on it in reverse order,
// which lists them in order, each one whole before the next.
#include "filelist/FolderWalk.h"

#include <algorithm>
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
