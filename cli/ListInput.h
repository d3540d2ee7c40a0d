// The lists that solmina-cli reads, --files-from and --pairs, as their
// bytes: "-" is standard input; any other path is read through once,
// whatever it names (textfile/StreamRead.h), so that a pipe, a FIFO,
// /dev/stdin and a process substitution give a list as a file does.
#pragma once

#include <istream>
#include <string>

#include "textfile/FileSystem.h"

// The list at path ("-": all of in) into bytes: true when it was read
// whole; else false, with why in words: the system's reason ("No such file
// or directory", "Is a directory"), "too large (2 GiB or more)", or, for
// standard input, "reading standard input failed".
bool ReadListInput(const std::string& path, fileio::FileSystem& files, std::istream& in, std::string& bytes,
                   std::string& why);
