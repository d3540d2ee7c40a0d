// Backups of the files a run rewrites (solmina-cli --backup): a file's
// bytes as they were read, saved under its path plus a suffix before the
// file is rewritten, as private as the file itself. Paths are 8-bit strings
// passed to the file system unchanged.
#pragma once

#include <cstddef>
#include <string>

#include "textfile/FileSystem.h"

// Writes bytes[0, n) to a new file beside backupPath and, once it is whole,
// moves it over backupPath (created, or an older backup replaced in one
// step, as `sed -i SUFFIX` does): so an older backup is never lost to a
// full disk, and a link at backupPath is replaced, never followed. False
// when the new file cannot be written whole or moved (a folder in the way,
// refused); then backupPath is as it was and no new file is left.
bool WriteBackup(fileio::FileSystem& files, const std::string& backupPath, const char* bytes,
                 std::size_t n);

// The same for the bytes of the open file original (the rewrite's own
// handle, on the file it is about to write), whose access rights the new
// file also takes before any byte reaches it (mode, owner and group where
// they may be given; the DACL on Windows: see FileSystem::CopyAccessRights).
// False too, with nothing written, when the backup cannot be made as
// private as it.
bool WriteBackup(fileio::FileSystem& files, const fileio::File& original, const std::string& backupPath,
                 const char* bytes, std::size_t n);
