// Backups of the files a run rewrites (solmina-cli --backup): a file's
// bytes as they were read, saved under its path plus a suffix before the
// file is rewritten. Paths are 8-bit strings passed to the file system
// unchanged.
#pragma once

#include <cstddef>
#include <string>

#include "FileSystem.h"

// Writes bytes[0, n) to backupPath, creating it or writing over an existing
// file and ending it after them, as `sed -i SUFFIX` replaces an old backup.
// False when it cannot be opened (a folder in the way, read only, refused)
// or a write, the length or the close fails; a backup that was opened but
// not written whole is removed.
bool WriteBackup(fileio::FileSystem& files, const std::string& backupPath, const char* bytes,
                 std::size_t n);
