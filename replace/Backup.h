// Backups of the files a run rewrites (solmina-cli --backup): a file's
// bytes as they were read, saved under its path plus a suffix before the
// file is rewritten. Paths are 8-bit strings passed to the system unchanged.
#pragma once

#include <string>

#include "LineReplacer.h"
#include "TextFile.h"

// True when rewriting the file read as read with replacer changes its
// bytes: it is not in text form, or a replacement that differs from the
// search string is made somewhere in its text.
bool RewriteChangesBytes(const TextFileContents& read, const LineReplacer& replacer);

// Writes the bytes read held (OriginalBytes) to backupPath, creating it or
// cutting an existing file to length 0 first, as `sed -i SUFFIX` replaces
// an old backup. False when it cannot be opened (a folder in the way, read
// only, refused), a write or the close fails, or there is no memory for
// the bytes; a backup that was opened but not written whole is removed.
bool WriteBackup(const std::string& backupPath, const TextFileContents& read);
