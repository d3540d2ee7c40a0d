// Reading and writing the settings file: lines cut at LF, each checked
// before it is kept; written through the backup's whole-then-move step.
#include "settings/Settings.h"

#include <algorithm>

#include "charset/Encoding.h"
#include "replace/Backup.h"
#include "replace/FileNotes.h"
#include "textfile/FileRead.h"

namespace {

bool IsKeyChar(char c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '.' ||
         c == '_' || c == '-';
}

bool GoodKey(const std::string& key) {
  return !key.empty() && std::all_of(key.begin(), key.end(), IsKeyChar);
}

// ASCII, or well-formed UTF-8 (LooksLikeUtf8 gives no note for ASCII alone).
bool IsUtf8(const std::string& text) {
  const bool ascii = std::all_of(text.begin(), text.end(), [](char c) { return (c & 0x80) == 0; });
  return ascii || LooksLikeUtf8(text.data(), text.size());
}

bool GoodValue(const std::string& value) {
  // The length 3 is given because the literal holds a NUL; built from the bare pointer, the set
  // would end before it and a value with a NUL would pass.
  return value.find_first_of(std::string("\r\n\0", 3)) == std::string::npos && IsUtf8(value);
}

}  // namespace

std::string Settings::Get(const std::string& key, const std::string& fallback) const {
  const auto it = index_.find(key);
  return it == index_.end() ? fallback : entries_[it->second].second;
}

bool Settings::Flag(const std::string& key, bool fallback) const {
  // A missing key comes back as an empty string, which is neither "1" nor "0", so it takes the
  // fallback like a garbled value.
  const std::string value = Get(key);
  return value == "1" ? true : value == "0" ? false : fallback;
}

bool Settings::Has(const std::string& key) const { return index_.count(key) != 0; }

bool Settings::Set(const std::string& key, const std::string& value) {
  if (!GoodKey(key) || !GoodValue(value)) return false;
  const auto it = index_.find(key);
  if (it != index_.end()) {
    entries_[it->second].second = value;
    return true;
  }
  // The size before the append is the new entry's place, so the index is filled first.
  index_.emplace(key, entries_.size());
  entries_.emplace_back(key, value);
  return true;
}

void Settings::RemoveStartingWith(const std::string& prefix) {
  // A key shorter than prefix compares unequal and stays; an empty prefix matches every key. The
  // kept entries hold their order.
  entries_.erase(std::remove_if(entries_.begin(), entries_.end(),
                                [&prefix](const auto& e) { return e.first.compare(0, prefix.size(), prefix) == 0; }),
                 entries_.end());
  // Erasing shifts the later entries, so the old places no longer hold: with a.x, b, a.y, c and
  // prefix "a.", c moves from 3 to 1.
  index_.clear();
  for (std::size_t i = 0; i < entries_.size(); ++i) index_.emplace(entries_[i].first, i);
}

Settings ParseSettings(const std::string& bytes) {
  Settings settings;
  // A byte order mark left in place would become part of the first line's key, and Set would
  // refuse it.
  std::size_t start = Utf8MarkLength(bytes.data(), bytes.size());
  while (start < bytes.size()) {
    std::size_t end = bytes.find('\n', start);
    // A last line without LF runs to the end of the bytes; start then lands past the end and the
    // loop stops.
    if (end == std::string::npos) end = bytes.size();
    std::string line = bytes.substr(start, end - start);
    start = end + 1;
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (line.empty() || line[0] == '#' || line[0] == ';') continue;
    // The first '=' cuts the line, so "a=b=c" gives key a and value "b=c". Spaces are not trimmed:
    // "a =1" has the key "a ", which is refused.
    const std::size_t equals = line.find('=');
    if (equals == std::string::npos) continue;
    settings.Set(line.substr(0, equals), line.substr(equals + 1));  // a bad key or value is skipped
  }
  return settings;
}

std::string FormatSettings(const Settings& settings) {
  std::string text = "# ソルミナの設定 (UTF-8)\r\n";
  // Set keeps '=', '#' and ';' out of keys and line breaks out of values, so each entry is one
  // line that ParseSettings reads back unchanged.
  for (const auto& entry : settings.Entries()) text += entry.first + "=" + entry.second + "\r\n";
  return text;
}

Settings LoadSettings(fileio::FileSystem& files, const std::string& path) {
  FileBuffer buffer;
  std::size_t size = 0;
  if (ReadWholeFile(files, path.c_str(), buffer, &size) != TextReadStatus::Ok || size > kMaxSettingsBytes)
    return Settings();
  return ParseSettings(std::string(buffer.Data(), size));
}

// Written as a backup is: whole under a new name first, then moved over.
bool SaveSettings(fileio::FileSystem& files, const std::string& path, const Settings& settings) {
  const std::string text = FormatSettings(settings);
  return WriteBackup(files, path, text.data(), text.size());
}
