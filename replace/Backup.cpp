// The backup is written as raw bytes: no text rules, the bytes exactly as
// they were read.
#include "Backup.h"

bool WriteBackup(fileio::FileSystem& files, const std::string& backupPath, const char* bytes,
                 std::size_t n) {
  fileio::File file = files.OpenForWriting(backupPath.c_str());
  if (!file.IsOpen()) return false;
  const bool written = files.WriteAll(file, bytes, n) &&
                       files.SetLength(file, static_cast<std::int64_t>(n));
  if (files.Close(file) && written) return true;
  files.Remove(backupPath.c_str());
  return false;
}
