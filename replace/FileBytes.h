// Raw bytes to files, for putting a file's original bytes back after a failed
// rewrite, and for saving them elsewhere when even that fails. No text rules
// apply: the bytes reach the file exactly as given. Paths are in the path
// form (PathText.h: UTF-8 on Windows, the system's bytes on POSIX).
#pragma once

#include <cstddef>
#include <optional>
#include <string>

#include "textfile/FileSystem.h"
#include "textfile/SameFile.h"

// Opens path for writing, when it passes check against read (SameFile.h),
// writes data[0, size) over the file's own bytes and ends it there
// (FileSystem::SetLength). False when the open, a write, the length or the
// close failed; opened, when not null, tells whether the open found the
// file read (a file that changed since, or is gone, is not touched).
bool WriteFileBytes(fileio::FileSystem& files, const char* path, const char* data, std::size_t size,
                    const std::optional<fileio::FileIdentity>& read, SameFileCheck check,
                    SameFileOpen* opened = nullptr);

// Writes data[0, size) to a new file that did not exist before, named stem
// plus suffix (then "-2", "-3", ... when taken). Never overwrites a file; a
// copy that could not be written whole is removed again. With rightsOf, the
// new file is made private and given that open file's access rights before
// any byte is written (FileSystem::CreatePrivate, CopyAccessRights); one
// that cannot take them is removed too. Without rightsOf, ownerOnly makes
// it private all the same. Returns the path written, or "" when the folder
// refused it.
std::string SaveAsNewFile(fileio::FileSystem& files, const std::string& stem, const char* suffix,
                          const char* data, std::size_t size, const fileio::File* rightsOf = nullptr,
                          bool ownerOnly = false);

// Saves data[0, size) to a new file that did not exist before: beside path as
// "<path>.solmina-recovery" (then "-2", "-3", ... when taken), or in the
// temporary folder under the file's own name with the same suffix when the
// file's folder refuses. The copy is private to the user running the tool
// (FileSystem::CreatePrivate): the temporary folder is open to every user,
// and the file's own rights may be gone with it. Never overwrites a file; a
// copy that could not be written whole is removed again. Returns the path
// written, or "" when no place took it.
std::string SaveRecoveryCopy(fileio::FileSystem& files, const std::string& path, const char* data,
                             std::size_t size);
