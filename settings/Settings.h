// The user's settings: one small UTF-8 text file of key=value lines, read
// at start and written whole when a setting changes. Keys are the
// program's own names (letters, digits, '.', '_', '-'); a value is the
// rest of its line, any UTF-8 text without a line break.
//
// The file is never trusted: a line that is not key=value, a key of other
// characters, a line that is not UTF-8, a missing or unreadable file all
// leave those settings at their defaults (the line is skipped, the rest
// kept). A file is written whole under a new name beside it and then moved
// over it in one step, so a crash or a full disk never leaves half a file.
//
// Portable: bytes in memory, and the files through the one file-system
// seam (textfile/FileSystem.h), so that a test hands in a path of its own.
#pragma once

#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

#include "textfile/FileSystem.h"

class Settings {
 public:
  // The value of key, or fallback when the key is not set.
  std::string Get(const std::string& key, const std::string& fallback = std::string()) const;
  bool Has(const std::string& key) const;
  // A flag's value: "1" is on, "0" is off; anything else (or no key) gives
  // fallback.
  bool Flag(const std::string& key, bool fallback) const;
  // Sets key (in place when set, else at the end). False, nothing changed,
  // for a key of other characters than those above or empty, or a value
  // holding a CR, an LF, a NUL or bytes that are not UTF-8.
  bool Set(const std::string& key, const std::string& value);
  // Removes every key that starts with prefix.
  void RemoveStartingWith(const std::string& prefix);
  // The keys and values in the file's order, then the order they were set.
  const std::vector<std::pair<std::string, std::string>>& Entries() const { return entries_; }

 private:
  std::vector<std::pair<std::string, std::string>> entries_;
  std::unordered_map<std::string, std::size_t> index_;  // key -> its place in entries_
};

// The settings of a file's bytes: UTF-8 with or without the byte order
// mark, lines ending with LF or CR LF. Empty lines and lines starting with
// '#' or ';' are comments. A garbled line is skipped; of a key set twice,
// the last value holds.
Settings ParseSettings(const std::string& bytes);

// The file's bytes for settings: a comment line, then one key=value line
// each, CR LF line ends, no byte order mark.
std::string FormatSettings(const Settings& settings);

// The settings in the file at path; none when it is missing, cannot be
// read or is larger than kMaxSettingsBytes (no settings file is that big).
Settings LoadSettings(fileio::FileSystem& files, const std::string& path);
constexpr std::size_t kMaxSettingsBytes = std::size_t{4} << 20;

// Writes the file at path whole (a new file beside it, then moved over
// it). False when it could not: the file at path is then as it was.
bool SaveSettings(fileio::FileSystem& files, const std::string& path, const Settings& settings);
