// The parts of a path as the file list cuts it: the folder part and the
// name after it, by the separators of the system (either slash on Windows,
// and a drive's colon).
#pragma once

#include <cstddef>
#include <string>

// The offset just past the folder part of path: after its last separator
// or a drive's colon (C:a); 0 when it has none, path.size() when it ends in
// one.
std::size_t NameStart(const std::string& path);
