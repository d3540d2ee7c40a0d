// The one form of a file's path inside the program, and the seams where it
// meets the system.
//
// A path is bytes in a std::string, on every platform:
//  - Windows: UTF-8, so that every name the system holds has a form (not
//    only those code page 932 can hold). A lone surrogate, which a UTF-16
//    name may hold, is kept as its own three-byte sequence (the WTF-8 form,
//    converted by charset/Wtf8.h), so that every name comes back to the
//    very UTF-16 units it came from. Only the seams with the system turn it
//    into UTF-16: the file system (FileSystemWin32.cpp), the directory
//    look-up of long-name expansion, the shell's open command, and the UI
//    text that shows it.
//  - POSIX: the bytes the system gives and takes, unconverted.
// The backslash (0x5C) never occurs inside a UTF-8 multi-byte sequence, so
// on Windows a path's separators are found byte by byte.
#pragma once

#include <cstddef>
#include <string>

#include "charset/Wtf8.h"

namespace fileio {

// UTF-16 units (a path from a W function) to the path form. Surrogate pairs
// become four-byte UTF-8; a lone surrogate its three-byte form. Never fails.
inline std::string PathFromUtf16(const char16_t* units, std::size_t count) {
  return Wtf8FromUtf16(units, count);
}

// The path form back to UTF-16 units. False, with out untouched, when path
// is not well-formed (a byte that starts or continues no sequence, a cut
// sequence, an over-long form, a value past U+10FFFF, or a pair of
// surrogates written as two three-byte forms, which has a four-byte form).
inline bool PathToUtf16(const std::string& path, std::u16string& out) { return Wtf8ToUtf16(path, out); }

#ifdef _WIN32
std::string PathFromWide(const std::wstring& wide);
// For showing (list, boxes): a byte that is not well-formed shows as U+FFFD.
std::wstring PathForDisplay(const std::string& path);
// For the W file functions: path in UTF-16, made absolute and given the
// \\?\ prefix (\\?\UNC\ for \\server\share) when it is 260 characters or
// longer, where the plain form fails. A path already in a \\?\ or \\.\ form
// is left as it is. Empty when path is not well-formed, which every W
// function refuses, so an ill-formed path never opens another file.
std::wstring SystemPath(const std::string& path);
// path made absolute against the current folder as the system reads it (.
// and .. resolved, forward slashes made backslashes), in the path form,
// whatever its length. False, with absolute untouched, when path is not
// well-formed or the system cannot make it absolute.
bool MakeAbsolutePath(const std::string& path, std::string& absolute);
#endif

}  // namespace fileio
