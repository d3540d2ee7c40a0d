// The backup is written through the raw platform layer: no text rules, the
// bytes exactly as they were read.
#include "Backup.h"

#include <cstdio>
#include <new>

#include "FileIo.h"

bool RewriteChangesBytes(const TextFileContents& read, const LineReplacer& replacer) {
  if (!read.inTextForm) return true;
  if (!replacer.CanMatch() || !replacer.ReplacementDiffers()) return false;
  const std::size_t replacements = replacer.Rewrite(
      read.text.get(), static_cast<std::size_t>(read.length), [](const char*, std::size_t) {});
  return replacements > 0;
}

bool WriteBackup(const std::string& backupPath, const TextFileContents& read) {
  std::string bytes;
  try {
    bytes = OriginalBytes(read);
  } catch (const std::bad_alloc&) {
    return false;
  }
  fileio::File file = fileio::OpenForWriting(backupPath.c_str());
  if (!file.IsOpen()) return false;
  const bool written = fileio::WriteAll(file, bytes.data(), bytes.size());
  if (fileio::Close(file) && written) return true;
  std::remove(backupPath.c_str());
  return false;
}
