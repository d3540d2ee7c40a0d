// The backup is written through the raw platform layer: no text rules, the
// bytes exactly as they were read.
#include "Backup.h"

#include <cstdio>

#include "FileIo.h"

bool WriteBackup(const std::string& backupPath, const char* bytes, std::size_t n) {
  fileio::File file = fileio::OpenForWriting(backupPath.c_str());
  if (!file.IsOpen()) return false;
  const bool written = fileio::WriteAll(file, bytes, n);
  if (fileio::Close(file) && written) return true;
  std::remove(backupPath.c_str());
  return false;
}
