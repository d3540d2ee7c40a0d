// Raw bytes to files, for putting a file's original bytes back after a failed
// rewrite, and for saving them elsewhere when even that fails. No text rules
// apply: the bytes reach the file exactly as given. Paths are 8-bit strings
// passed to the system unchanged (code page 932 on Windows).
#pragma once

#include <cstddef>
#include <string>

// True when something (a file, a folder, a link) exists at path.
bool PathExists(const std::string& path);

// Opens path for writing (cutting it to length 0) and writes data[0, size).
// False when the open, a write or the close failed.
bool WriteFileBytes(const char* path, const char* data, std::size_t size);

// Saves data[0, size) to a new file that did not exist before: beside path as
// "<path>.solmina-recovery" (then "-2", "-3", ... when taken), or in the
// temporary folder under the file's own name with the same suffix when the
// file's folder refuses. Never overwrites a file; a copy that could not be
// written whole is removed again. Returns the path written, or "" when no
// place took it.
std::string SaveRecoveryCopy(const std::string& path, const char* data, std::size_t size);
