// Long path name expansion: rewrites a path so that every component after the
// drive shows the name the file system stores for it (its long name, in its
// stored letter case), or leaves it exactly as it was.
//
// Paths are written as the file system's look-ups say
// (fileio::FileSystem::LookUpEncoding): code page 932 bytes, whose separators are backslashes found with DbcsStrStr, so
// the 0x5C second byte of a two-byte character (表, ソ) separates nothing;
// or UTF-8 (the path form on Windows, PathText.h), in which every 0x5C byte
// is a backslash. Each component is looked up on a prefix of the path as
// given (short aliases and all), one directory search per prefix; the found
// names are only collected. All or nothing: the result is 1 after the rebuilt
// path has replaced the caller's text, 0 with the caller's text untouched.
//
// Expanded: a path X:\... whose folders and last component all exist. The
// drive prefix keeps the case it was given in. A relative path and one that
// starts with a single backslash are first made absolute against the current
// folder (so that opening the result later, from whatever folder, finds the
// same file) and then expanded. A wildcard (* ?) in the last component gives
// the name of the first entry the directory search returns for it; when that
// is the folder's own . or .. (as for * in most folders), the path stays.
//
// Left unchanged with result 0, because the look-ups would not name the same
// file or there is nothing to look up:
// - a path naming nothing (a missing folder or file), a drive root alone, a
//   path ending in a backslash, two backslashes in a row;
// - a network or device path (two backslashes first: \\server\share, \\?\);
// - a drive prefix not followed by a backslash (C:NAME);
// - a forward slash anywhere;
// - code page 932: a byte the code page leaves unassigned (0x80, 0xA0,
//   0xFD..0xFF), or a two-byte character cut short or with a second byte
//   the code page does not allow: systems differ on how they read such
//   bytes, so the look-ups could count the components differently from the
//   separator search. Half-width katakana (0xA1..0xDF) are one-byte
//   characters and expand like any other;
// - UTF-8: bytes that are not well-formed UTF-8;
// - a component made only of dots and spaces (. and ..), which the system
//   resolves against the folders around it;
// - a folder (not the last component) whose name ends in a dot or a space,
//   or holds a wildcard: the system reads such a folder differently at the
//   end of a prefix than inside the whole path;
// - an empty path; in code page 932, a given path, absolute form or result
//   longer than 259 bytes (UTF-8 paths are looked up whatever their length;
//   the fixed buffer of the char* form still holds at most 259 bytes).
//
// On POSIX systems the system look-up finds nothing (textfile/FileSystem.h):
// every path stays unchanged with result 0.
#pragma once

#include <cstddef>
#include <string>

#include "textfile/FileSystem.h"

// Size of the fixed path buffers of the char* forms: 259 bytes of text and
// the terminator.
constexpr std::size_t kLongPathBufferSize = 260;

// One look-up step: a directory search on the path in buffer (a writable area
// of kLongPathBufferSize bytes holding a NUL-terminated path). On success the
// buffer holds the bare stored name of the first matching entry (no folder
// part) and the result is 1; when nothing matches, or buffer is null or holds
// no terminator within its size, the result is 0 and buffer is untouched.
int GetLongComponentName(char* buffer, fileio::FileSystem& files = fileio::SystemFileSystem());

// Expands path in place in a writable area of kLongPathBufferSize bytes.
// Writes only on success, and then only the result and its terminator. A null
// path, or one without a terminator within the area, gives 0.
int ToLongPathName(char* path, fileio::FileSystem& files = fileio::SystemFileSystem());

// The same for a path held in a string (a code page 932 path longer than 259
// bytes stays unchanged with 0, as above; so does one holding a NUL byte).
int ToLongPathName(std::string& path, fileio::FileSystem& files = fileio::SystemFileSystem());
