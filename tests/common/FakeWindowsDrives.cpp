// The file system in memory of the expansion tests: a flat table of entries,
// each with its parent; drive roots are entries named X: without a parent.
#include "tests/common/FakeWindowsDrives.h"

#include <cctype>
#include <stdexcept>

namespace {

using fileio::PathEncoding;

// A second byte can equal a backslash or an ASCII letter (0x95 0x5C is one character), so code
// that looks for separators or folds case has to step with CharLength, not byte by byte.
bool IsLeadByte(unsigned char c) { return (c >= 0x81 && c <= 0x9F) || (c >= 0xE0 && c <= 0xFC); }

// Byte count of the character at text[i]: the code page 932 way, or the
// UTF-8 way (by its first byte, cut by the end of the text).
std::size_t CharLength(const std::string& text, std::size_t i, PathEncoding encoding) {
  // i must be below text.size(). Callers add the result to i, so a length past the end would carry
  // them out of the string.
  const unsigned char c = static_cast<unsigned char>(text[i]);
  if (encoding == PathEncoding::CodePage932) return IsLeadByte(c) && i + 1 < text.size() ? 2 : 1;
  const std::size_t n = c < 0xC0 ? 1 : c < 0xE0 ? 2 : c < 0xF0 ? 3 : 4;
  // A sequence cut short counts what is left: 0xE3 0x81 at the end gives 2, not 3.
  return n < text.size() - i ? n : text.size() - i;
}

// The cast is needed because toupper is undefined for a negative char, which bytes from 0x80 up
// can be.
char Fold(char c) { return static_cast<char>(std::toupper(static_cast<unsigned char>(c))); }

// Compares names character by character, folding only one-byte characters.
bool SameName(const std::string& a, const std::string& b, PathEncoding encoding) {
  // Equal sizes also keep b[i] in range below, where the loop is bounded by a alone.
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size();) {
    const std::size_t n = CharLength(a, i, encoding);
    // Lengths come from a only. The loop goes on only while b has held the same bytes up to case,
    // so its characters start at the same places. 0x83 0x41 and 0x83 0x61 stay different in code
    // page 932, though their second bytes are A and a.
    if (n == 1 ? Fold(a[i]) != Fold(b[i]) : a.compare(i, n, b, i, n) != 0) return false;
    i += n;
  }
  return true;
}

// Wildcard match of name against pattern (* any run of characters, ? one
// character), without regard to case.
bool Matches(const std::string& pattern, std::size_t p, const std::string& name, std::size_t n,
             PathEncoding encoding) {
  if (p == pattern.size()) return n == name.size();
  if (pattern[p] == '*') {
    // Tries the rest of the pattern at each character start, the empty run first. For a*c on abcc,
    // k = 1 fails on b, k = 2 matches c but leaves a c over, and k = 3 succeeds.
    for (std::size_t k = n;; k += CharLength(name, k, encoding)) {
      if (Matches(pattern, p + 1, name, k, encoding)) return true;
      // Tested after the attempt, so that the star may also take the whole rest of the name. The
      // loop ends only by returning, so no star reaches the lines below.
      if (k >= name.size()) return false;
    }
  }
  if (n == name.size()) return false;
  const std::size_t pn = CharLength(pattern, p, encoding);
  const std::size_t nn = CharLength(name, n, encoding);
  if (pattern[p] == '?') return Matches(pattern, p + 1, name, n + nn, encoding);
  if (pn != nn || !SameName(pattern.substr(p, pn), name.substr(n, nn), encoding)) return false;
  return Matches(pattern, p + pn, name, n + nn, encoding);
}

// A search by bytes is enough: * and ? lie below 0x40, where neither encoding has a second byte.
bool HasWildcard(const std::string& name) { return name.find_first_of("*?") != std::string::npos; }

// Trailing dots and spaces of the last component, which the system drops.
void TrimLast(std::vector<std::string>& components) {
  std::string& last = components.back();
  // A lone drive is left as it is, and . and .. must survive for ResolveDots; trimming would turn
  // them into empty names.
  if (components.size() < 2 || last == "." || last == "..") return;
  // "a. ." becomes "a". A name of three dots becomes empty, which Walk then refuses.
  const std::size_t keep = last.find_last_not_of(". ");
  last.erase(keep == std::string::npos ? 0 : keep + 1);
}

// Drops . components and empty ones inside the path (runs of backslashes) and
// lets .. take away the one before it (never the drive), as the system does
// by text before it opens a path. A trailing empty component stays.
std::vector<std::string> ResolveDots(const std::vector<std::string>& components) {
  std::vector<std::string> out;
  for (std::size_t i = 0; i < components.size(); ++i) {
    const std::string& c = components[i];
    const bool last = i + 1 == components.size();
    if (i > 0 && (c == "." || (c.empty() && !last))) continue;
    if (i > 0 && c == "..") {
      // At the drive there is nothing to take away, so C:\..\a gives C: and a.
      if (out.size() > 1) out.pop_back();
      continue;
    }
    out.push_back(c);
  }
  return out;
}

std::string Join(const std::vector<std::string>& components) {
  std::string path;
  for (std::size_t i = 0; i < components.size(); ++i) path += (i ? "\\" : "") + components[i];
  // A lone drive needs its backslash to name the root: C: is written C:\, while C: and a give
  // C:\a.
  return components.size() == 1 ? path + "\\" : path;
}

}  // namespace

std::vector<std::string> SplitPath(const std::string& path, PathEncoding encoding) {
  // Starting with one empty component keeps back() valid and the result non-empty, even for an
  // empty path.
  std::vector<std::string> components(1);
  for (std::size_t i = 0; i < path.size();) {
    const std::size_t n = CharLength(path, i, encoding);
    // A backslash byte inside a two-byte character has n == 2 and so does not separate.
    if (n == 1 && (path[i] == '\\' || path[i] == '/'))
      components.emplace_back();
    else
      components.back().append(path, i, n);
    i += n;
  }
  return components;
}

FakeWindowsDrives::FakeWindowsDrives(std::string currentFolder, PathEncoding encoding)
    : ForwardingFileSystem(fileio::SystemFileSystem()), currentFolder_(std::move(currentFolder)), encoding_(encoding) {}

int FakeWindowsDrives::Child(int folder, const std::string& name, bool exact) const {
  for (std::size_t i = 0; i < entries_.size(); ++i) {
    const Entry& e = entries_[i];
    if (e.parent != folder) continue;
    // The conditional covers both name tests after the colon, so an exact search ignores aliases.
    // Without the empty check, an empty name would match every entry that has no alias.
    if (exact ? e.name == name : SameName(e.name, name, encoding_) || (!e.alias.empty() && SameName(e.alias, name, encoding_)))
      return static_cast<int>(i);
  }
  return -1;
}

int FakeWindowsDrives::Walk(const std::vector<std::string>& components, bool exact) const {
  if (components.empty() || components[0].size() != 2 || components[0][1] != ':') return -1;
  int at = Child(-1, components[0], exact);
  // The test of at must stop the walk at the first name not found: passed on to Child, -1 would
  // mean the parent of the drives.
  for (std::size_t i = 1; at >= 0 && i < components.size(); ++i) {
    if (components[i].empty() || HasWildcard(components[i])) return -1;
    at = Child(at, components[i], exact);
  }
  return at;
}

void FakeWindowsDrives::Add(const std::string& path, const std::string& shortAlias) {
  std::vector<std::string> components = SplitPath(path, encoding_);
  if (Child(-1, components[0], true) < 0) entries_.push_back({-1, components[0], "", fileio::EntryKind::Folder});
  const std::string name = components.back();
  components.pop_back();
  const int parent = components.size() == 1 ? Child(-1, components[0], true) : Walk(components, true);
  // Folders have to be added from the top down: C:\a\b before C:\a throws, which shows a mistake
  // in a test's set-up.
  if (parent < 0) throw std::logic_error("fake Windows drives: missing folder for " + path);
  if (entries_[parent].kind == fileio::EntryKind::File) entries_[parent].kind = fileio::EntryKind::Folder;
  entries_.push_back({parent, name, shortAlias});
}

void FakeWindowsDrives::AddListed(const std::string& path, fileio::EntryKind kind, bool hidden, bool system) {
  Add(path);
  // Add puts its new entry last, so back() is the one just made.
  Entry& entry = entries_.back();
  entry.kind = kind;
  entry.hidden = hidden;
  entry.system = system;
}

bool FakeWindowsDrives::ListFolder(const char* path, std::vector<fileio::FolderEntry>& entries) {
  entries.clear();
  std::vector<std::string> components = SplitPath(path, encoding_);
  if (components.size() == 2 && components[1].empty()) components.pop_back();  // X:\ is the root
  // Trimming comes before the dots are resolved, so it acts on the last component as written: in
  // C:\a.\b\.. that is .., and a. keeps its dot.
  TrimLast(components);
  const int folder = Walk(ResolveDots(components), false);
  // A link is refused here too, although Walk passes through it to the entries beneath.
  if (folder < 0 || entries_[folder].kind != fileio::EntryKind::Folder) {
    listError_ = 3;  // ERROR_PATH_NOT_FOUND
    return false;
  }
  // Zero hands LastError back to the underlying file system after an earlier failed listing.
  listError_ = 0;
  for (std::size_t i = 0; i < entries_.size(); ++i) {
    const Entry& e = entries_[i];
    if (e.parent != folder) continue;
    entries.push_back({e.name, e.kind, e.hidden, e.system});
    entries.back().indexed = e.kind == fileio::EntryKind::File;
    entries.back().index = e.kind == fileio::EntryKind::File ? i + 1 : 0;
  }
  return true;
}

bool FakeWindowsDrives::PathIdentity(const char* path, std::uint64_t& volume, std::uint64_t& index) {
  std::string absolute = path;
  if ((absolute.size() < 2 || absolute[1] != ':') && !MakeAbsolute(absolute, absolute)) return false;
  const int entry = Resolve(absolute);
  if (entry < 0) return false;
  // Climbs to the drive root, whose place gives the volume. With C:, C:\a and C:\a\f added in that
  // order, C:\a\f has volume 1 and index 3.
  int drive = entry;
  while (entries_[drive].parent >= 0) drive = entries_[drive].parent;
  volume = static_cast<std::uint64_t>(drive) + 1;
  index = static_cast<std::uint64_t>(entry) + 1;
  return true;
}

int FakeWindowsDrives::Resolve(const std::string& path) const {
  std::vector<std::string> components = SplitPath(path, encoding_);
  if (components.size() == 2 && components[1].empty()) components.pop_back();  // X:\ is the root
  TrimLast(components);
  return Walk(ResolveDots(components), false);
}

std::string FakeWindowsDrives::StoredPath(int entry) const {
  std::vector<std::string> names;
  // Climbs from the entry to its drive, putting each name in front. An entry of -1 gives an empty
  // string.
  for (int at = entry; at >= 0; at = entries_[at].parent) names.insert(names.begin(), entries_[at].name);
  return Join(names);
}

bool FakeWindowsDrives::FindFirstName(const std::string& path, std::string& name) {
  // Recorded before any check, so searches that find nothing are listed as well.
  searches.push_back(path);
  std::vector<std::string> components = SplitPath(path, encoding_);
  if (components.size() < 2 || components.back().empty()) return false;
  TrimLast(components);
  components = ResolveDots(components);
  if (components.size() < 2) return false;  // a drive root alone
  const std::string pattern = components.back();
  components.pop_back();
  const int folder = Walk(components, false);
  if (folder < 0) return false;
  if (HasWildcard(pattern) && entries_[folder].parent >= 0) {
    for (const char* own : {".", ".."}) {  // listed first in a folder other than a root
      if (Matches(pattern, 0, own, 0, encoding_)) {
        name = own;
        return true;
      }
    }
  }
  for (const Entry& e : entries_) {
    if (e.parent != folder) continue;
    const bool found = HasWildcard(pattern)
                           ? Matches(pattern, 0, e.name, 0, encoding_) ||
                                 (!e.alias.empty() && Matches(pattern, 0, e.alias, 0, encoding_))
                           : SameName(e.name, pattern, encoding_) || (!e.alias.empty() && SameName(e.alias, pattern, encoding_));
    if (found) {
      // The stored name is given even when the alias matched, which is how a short name is
      // expanded. When nothing is found, name keeps its old value.
      name = e.name;
      return true;
    }
  }
  return false;
}

bool FakeWindowsDrives::MakeAbsolute(const std::string& path, std::string& absolute) {
  if (failMakeAbsolute) return false;
  std::string joined;
  // With C:\work as the current folder, \a becomes C:\a, a becomes C:\work\a and ..\b becomes
  // C:\b.
  if (path.compare(0, 1, "\\") == 0)
    joined = currentFolder_.substr(0, 2) + path;
  else if (currentFolder_.back() == '\\')
    joined = currentFolder_ + path;
  else
    joined = currentFolder_ + '\\' + path;
  // Written only once joined is complete, because PathIdentity passes one string as both path and
  // absolute.
  absolute = Join(ResolveDots(SplitPath(joined, encoding_)));
  return true;
}
