// Reading every byte that a path gives, once, from its start to its end,
// whatever it names: for the lists the tools read (of files, of pairs),
// which may come from a pipe, a FIFO, /dev/stdin or a process
// substitution. A file to rewrite is read by ReadWholeFile (FileRead.h),
// which takes regular files only; here no size is asked for and nothing is
// read twice, so a stream that can be read only once is read whole.
#pragma once

#include <string>

#include "textfile/FileRead.h"
#include "textfile/FileSystem.h"

// Reads all that path gives, through files, into bytes (emptied first).
// Ok; CannotOpen or ReadFailed with files.LastError() saying why (a folder
// cannot be opened: EISDIR on POSIX); TooLong once more than
// kMostFileBytes have come, or more than the memory can hold, the rest
// then left unread. A FIFO without a writer is waited for.
TextReadStatus ReadStreamBytes(fileio::FileSystem& files, const char* path, std::string& bytes);
