// The backup is written as raw bytes: no text rules, the bytes exactly as
// they were read. It is written whole under a name of its own first, so
// nothing at the backup's path is touched until the new backup is complete.
#include "replace/Backup.h"

#include "replace/FileBytes.h"

namespace {

constexpr const char kNewBackupSuffix[] = ".solmina-new";

// Moves the new file written over backupPath; removes it when it cannot.
bool MoveIntoPlace(fileio::FileSystem& files, const std::string& written, const std::string& backupPath) {
  if (written.empty()) return false;
  if (files.MoveOver(written.c_str(), backupPath.c_str())) return true;
  files.Remove(written.c_str());
  return false;
}

}  // namespace

bool WriteBackup(fileio::FileSystem& files, const std::string& backupPath, const char* bytes,
                 std::size_t n) {
  return MoveIntoPlace(files, SaveAsNewFile(files, backupPath, kNewBackupSuffix, bytes, n), backupPath);
}

bool WriteBackup(fileio::FileSystem& files, const fileio::File& original, const std::string& backupPath,
                 const char* bytes, std::size_t n) {
  return MoveIntoPlace(files, SaveAsNewFile(files, backupPath, kNewBackupSuffix, bytes, n, &original),
                       backupPath);
}
