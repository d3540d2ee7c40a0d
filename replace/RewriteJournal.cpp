// See RewriteJournal.h. The entry's numbers are 8 bytes, little-endian
// whatever the machine:
//   header  "SOLMJNL1", state (1: a file in hand, 0: none), body length,
//           the body's fingerprint hash
//   body    path length, path, old size, new size, kind (1 byte: 1 whole
//           copy, 0 pages), then the original bytes, or the recipe's length,
//           the recipe, the page size and the page count, and per page its
//           number and the hashes of its new and old bytes.
#include "replace/RewriteJournal.h"

#include <algorithm>
#include <atomic>
#include <cstdlib>
#include <cstring>
#include <utility>

#include "replace/FileBytes.h"
#include "replace/OriginalRecipe.h"

namespace {

constexpr char kMagic[8] = {'S', 'O', 'L', 'M', 'J', 'N', 'L', '1'};
constexpr std::size_t kHeader = 32;
constexpr std::size_t kStateAt = 8;

void PutNumber(std::string& out, std::uint64_t value) {
  for (int i = 0; i < 8; ++i) out += static_cast<char>((value >> (8 * i)) & 0xFF);
}

std::uint64_t NumberAt(const char* p) {
  std::uint64_t value = 0;
  for (int i = 7; i >= 0; --i) value = (value << 8) | static_cast<unsigned char>(p[i]);
  return value;
}

// Reads the body's parts in order; every read past the end fails.
class BodyReader {
 public:
  BodyReader(const char* p, std::size_t n) : p_(p), end_(p + n) {}
  bool Number(std::uint64_t* value) {
    if (end_ - p_ < 8) return false;
    *value = NumberAt(p_);
    p_ += 8;
    return true;
  }
  bool Bytes(std::uint64_t n, std::string* out) {
    if (static_cast<std::uint64_t>(end_ - p_) < n) return false;
    out->assign(p_, static_cast<std::size_t>(n));
    p_ += n;
    return true;
  }
  bool Byte(unsigned char* value) {
    if (p_ == end_) return false;
    *value = static_cast<unsigned char>(*p_++);
    return true;
  }
  bool AtEnd() const { return p_ == end_; }
  std::size_t Left() const { return static_cast<std::size_t>(end_ - p_); }

 private:
  const char* p_;
  const char* end_;
};

// The whole file at path into *bytes; false when it cannot be read.
bool ReadAll(fileio::FileSystem& files, const char* path, std::string* bytes) {
  std::int64_t size = -1;
  fileio::File file = files.OpenForReading(path, &size);
  if (!file.IsOpen()) return false;
  bytes->clear();
  if (size > 0) bytes->reserve(static_cast<std::size_t>(size));
  char block[1 << 16];
  for (;;) {
    const std::int64_t got = files.ReadSome(file, block, sizeof block);
    if (got < 0) return false;
    if (got == 0) break;
    bytes->append(block, static_cast<std::size_t>(got));
  }
  files.Close(file);
  return true;
}

std::uint64_t HashOf(const char* p, std::size_t n) { return FingerprintOf(p, n).hash; }

// The bytes of page number page of a file of size bytes: [start, end).
std::uint64_t PageEnd(std::uint64_t page, std::uint32_t pageSize, std::uint64_t size) {
  return std::min<std::uint64_t>((page + 1) * pageSize, size);
}

// The original of a pages entry from the file's bytes now: each kept byte
// from its new place where that page holds its new bytes, else from its old
// place. False when the bytes cannot be the file stopped part way through
// this entry's rewrite (another program changed it since).
bool OriginalFromPages(const JournalEntry& entry, const std::string& now, std::string* original) {
  std::vector<RecipeStep> steps;
  if (!ReadRecipeSteps(entry.recipe, &steps)) return false;
  // Which pages hold their new bytes: a page the rewrite did not write
  // holds its old bytes, which are its new ones.
  std::vector<std::uint64_t> writtenPages;
  for (std::size_t i = 0; i < entry.pages.size(); ++i) {
    const std::uint64_t start = entry.pages[i] * entry.pageSize;
    const std::uint64_t end = PageEnd(entry.pages[i], entry.pageSize, entry.newSize);
    if (end <= now.size() && HashOf(now.data() + start, static_cast<std::size_t>(end - start)) == entry.newPrints[i])
      writtenPages.push_back(entry.pages[i]);
  }
  auto holdsNew = [&](std::uint64_t page) {
    return std::binary_search(writtenPages.begin(), writtenPages.end(), page);
  };
  original->clear();
  original->reserve(static_cast<std::size_t>(entry.oldSize));
  std::uint64_t at = 0;  // in the new bytes
  for (const RecipeStep& step : steps) {
    at += step.skip;
    original->append(step.literal, step.literalSize);
    for (std::uint64_t left = step.copy; left > 0;) {
      const std::uint64_t from = original->size();
      const std::uint64_t take = std::min<std::uint64_t>(left, (at / entry.pageSize + 1) * entry.pageSize - at);
      const std::uint64_t source = holdsNew(at / entry.pageSize) ? at : from;
      // A stretch read from its old place may cross an old page's end: it
      // is the same file's bytes all the same.
      if (source + take > now.size()) return false;
      original->append(now.data() + source, static_cast<std::size_t>(take));
      at += take;
      left -= take;
    }
  }
  if (original->size() != entry.oldSize) return false;
  for (std::size_t i = 0; i < entry.pages.size(); ++i) {
    const std::uint64_t start = entry.pages[i] * entry.pageSize;
    if (start >= entry.oldSize) continue;
    const std::uint64_t end = PageEnd(entry.pages[i], entry.pageSize, entry.oldSize);
    if (HashOf(original->data() + start, static_cast<std::size_t>(end - start)) != entry.oldPrints[i]) return false;
  }
  return true;
}

// True when the file holds the entry's new bytes and length.
bool HoldsNewBytes(const JournalEntry& entry, const std::string& now) {
  if (now.size() != entry.newSize) return false;
  for (std::size_t i = 0; i < entry.pages.size(); ++i) {
    const std::uint64_t start = entry.pages[i] * entry.pageSize;
    const std::uint64_t end = PageEnd(entry.pages[i], entry.pageSize, entry.newSize);
    if (HashOf(now.data() + start, static_cast<std::size_t>(end - start)) != entry.newPrints[i]) return false;
  }
  return true;
}

}  // namespace

std::string EncodeJournalHead(const JournalEntry& entry, const char* original, std::size_t originalSize) {
  std::string body;
  PutNumber(body, entry.path.size());
  body += entry.path;
  PutNumber(body, entry.oldSize);
  PutNumber(body, entry.newSize);
  body += static_cast<char>(entry.wholeCopy ? 1 : 0);
  if (!entry.wholeCopy) {
    PutNumber(body, entry.recipe.size());
    body += entry.recipe;
    PutNumber(body, entry.pageSize);
    PutNumber(body, entry.pages.size());
    for (std::size_t i = 0; i < entry.pages.size(); ++i) {
      PutNumber(body, entry.pages[i]);
      PutNumber(body, entry.newPrints[i]);
      PutNumber(body, entry.oldPrints[i]);
    }
  }
  FingerprintBuilder print;
  print.Add(body.data(), body.size());
  if (entry.wholeCopy) print.Add(original, originalSize);
  std::string bytes(kMagic, sizeof kMagic);
  PutNumber(bytes, 1);
  PutNumber(bytes, body.size() + (entry.wholeCopy ? originalSize : 0));
  PutNumber(bytes, print.Result().hash);
  bytes += body;
  return bytes;
}

std::string EncodeJournal(const JournalEntry& entry) {
  return EncodeJournalHead(entry, entry.original.data(), entry.original.size()) + (entry.wholeCopy ? entry.original : "");
}

bool DecodeJournal(const std::string& bytes, JournalEntry* entry) {
  if (bytes.size() < kHeader || std::memcmp(bytes.data(), kMagic, sizeof kMagic) != 0) return false;
  if (NumberAt(bytes.data() + kStateAt) != 1) return false;
  const std::uint64_t length = NumberAt(bytes.data() + 16);
  if (length > bytes.size() - kHeader) return false;
  const char* body = bytes.data() + kHeader;
  if (HashOf(body, static_cast<std::size_t>(length)) != NumberAt(bytes.data() + 24)) return false;
  BodyReader in(body, static_cast<std::size_t>(length));
  JournalEntry e;
  std::uint64_t pathLength = 0;
  unsigned char kind = 0;
  if (!in.Number(&pathLength) || !in.Bytes(pathLength, &e.path) || !in.Number(&e.oldSize) ||
      !in.Number(&e.newSize) || !in.Byte(&kind) || kind > 1)
    return false;
  e.wholeCopy = kind == 1;
  if (e.wholeCopy) {
    if (!in.Bytes(e.oldSize, &e.original)) return false;
  } else {
    std::uint64_t recipeLength = 0, pageSize = 0, count = 0;
    if (!in.Number(&recipeLength) || !in.Bytes(recipeLength, &e.recipe) || !in.Number(&pageSize) ||
        !in.Number(&count) || pageSize == 0 || pageSize > (1u << 30) || count > in.Left() / 24)
      return false;
    e.pageSize = static_cast<std::uint32_t>(pageSize);
    for (std::uint64_t i = 0; i < count; ++i) {
      std::uint64_t page = 0, newPrint = 0, oldPrint = 0;
      if (!in.Number(&page) || !in.Number(&newPrint) || !in.Number(&oldPrint)) return false;
      if (!e.pages.empty() && page <= e.pages.back()) return false;
      e.pages.push_back(page);
      e.newPrints.push_back(newPrint);
      e.oldPrints.push_back(oldPrint);
    }
  }
  if (!in.AtEnd()) return false;
  *entry = std::move(e);
  return true;
}

std::string NewJournalName() {
  static std::atomic<unsigned> count{0};
  return std::to_string(OwnProcessId()) + "-" + std::to_string(++count) + ".journal";
}

namespace {

#ifdef _WIN32
constexpr char kSeparator = '\\';
#else
constexpr char kSeparator = '/';
#endif

}  // namespace

std::string NewJournalPath(const std::string& folder) {
  if (folder.empty()) return std::string();
  std::string path = folder;
  path += kSeparator;
  return path += NewJournalName();
}

RunJournal::RunJournal(fileio::FileSystem& files, std::string path, bool durable)
    : files_(files), path_(std::move(path)), durable_(durable) {}

RunJournal::~RunJournal() {
  if (!file_.IsOpen()) return;
  files_.Close(file_);
  if (!inHand_) files_.Remove(path_.c_str());
}

bool RunJournal::Begin(const JournalEntry& entry, const char* original, std::size_t originalSize) {
  if (path_.empty() || failed_) return false;
  if (!file_.IsOpen()) {
    file_ = files_.CreatePrivate(path_.c_str());
    if (!file_.IsOpen()) {
      failed_ = true;
      return false;
    }
  }
  const std::string head = EncodeJournalHead(entry, original, originalSize);
  if (!files_.WriteAt(file_, 0, head.data(), head.size())) return false;
  if (entry.wholeCopy && !files_.WriteAt(file_, static_cast<std::int64_t>(head.size()), original, originalSize))
    return false;
  inHand_ = true;
  return !durable_ || files_.Flush(file_);
}

void RunJournal::Done() {
  if (!inHand_) return;
  std::string state;
  PutNumber(state, 0);
  // A mark that cannot be written leaves an entry whose file is whole
  // either way: the next start finds nothing to put back, or finishes it.
  if (files_.WriteAt(file_, kStateAt, state.data(), state.size())) inHand_ = false;
}

bool RecoverFromJournal(fileio::FileSystem& files, const std::string& journalPath, RecoveryNote* note) {
  std::string bytes;
  JournalEntry entry;
  if (!ReadAll(files, journalPath.c_str(), &bytes) || !DecodeJournal(bytes, &entry)) return false;
  bytes = std::string();
  RecoveryNote result;
  result.path = entry.path;
  std::string now;
  // A file gone, or not to be read, has nothing to put back over: its
  // original is saved beside it.
  const bool readable = ReadAll(files, entry.path.c_str(), &now);
  std::string rebuilt;
  const std::string* original = &entry.original;
  if (!entry.wholeCopy) {
    if (readable && HoldsNewBytes(entry, now)) {
      result.kind = RecoveryNote::Finished;
      *note = result;
      return true;
    }
    if (!readable || !OriginalFromPages(entry, now, &rebuilt)) {
      result.kind = RecoveryNote::ChangedSince;
      *note = result;
      return true;
    }
    original = &rebuilt;
  }
  if (readable && now == *original) {
    result.kind = RecoveryNote::WasUntouched;
  } else if (readable && WriteFileBytes(files, entry.path.c_str(), original->data(), original->size(),
                                        std::nullopt, SameFileCheck::SameFile)) {
    result.kind = RecoveryNote::PutBack;
  } else {
    result.savedPath = SaveRecoveryCopy(files, entry.path, original->data(), original->size());
    result.kind = result.savedPath.empty() ? RecoveryNote::Lost : RecoveryNote::SavedBeside;
  }
  *note = result;
  return true;
}

std::vector<RecoveryNote> RecoverInterruptedRewrites(fileio::FileSystem& files, const std::string& folder) {
  std::vector<RecoveryNote> notes;
  std::vector<fileio::FolderEntry> entries;
  if (folder.empty() || !files.ListFolder(folder.c_str(), entries)) return notes;
  const std::string suffix = ".journal";
  for (const fileio::FolderEntry& entry : entries) {
    const std::string& name = entry.name;
    if (entry.kind != fileio::EntryKind::File || name.size() <= suffix.size() ||
        name.compare(name.size() - suffix.size(), suffix.size(), suffix) != 0)
      continue;
    // <id>-<count>.journal: a running program's own is left to it.
    const unsigned long id = std::strtoul(name.c_str(), nullptr, 10);
    if (id != 0 && id != OwnProcessId() && ProcessIsRunning(id)) continue;
    std::string path = folder;
    path += kSeparator;
    path += name;
    RecoveryNote note;
    if (!RecoverFromJournal(files, path, &note)) {
      files.Remove(path.c_str());  // nothing in hand, or cut short before the file was touched
      continue;
    }
    if (note.kind != RecoveryNote::Lost) files.Remove(path.c_str());
    notes.push_back(std::move(note));
  }
  return notes;
}
