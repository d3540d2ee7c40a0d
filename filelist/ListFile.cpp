// See ListFile.h.
#include "filelist/ListFile.h"

#include "charset/Cp932Text.h"
#include "charset/Encoding.h"
#include "charset/Unicode.h"

namespace {

bool IsUtf8(const std::string& bytes) {
  char32_t c = 0;
  for (std::size_t i = 0; i < bytes.size();)
    if (!NextCodePoint(bytes, i, c)) return false;
  return true;
}

}  // namespace

std::string FileListText(const std::vector<std::string>& paths) {
  std::string text = "\xEF\xBB\xBF";
  for (const std::string& path : paths) text += path + "\r\n";
  return text;
}

FileListRead ReadFileList(const std::string& bytes) {
  FileListRead read;
  std::size_t start = Utf8MarkLength(bytes.data(), bytes.size()), number = 0;
  while (start < bytes.size()) {
    std::size_t stop = bytes.find('\n', start);
    if (stop == std::string::npos) stop = bytes.size();
    std::string line = bytes.substr(start, stop - start);
    // After a last line without LF this is one past the size, which ends the loop.
    start = stop + 1;
    // Counted before empty lines are skipped: in the lines a, empty, b, the b is number 3.
    ++number;
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (line.empty()) continue;
    // UTF-8 is tried first because its multi-byte sequences can often be read as code page 932
    // too, as other characters.
    if (IsUtf8(line)) {
      read.paths.push_back(std::move(line));
      continue;
    }
    std::string utf8;
    if (!Cp932ToUtf8(line, utf8)) {
      // A fresh result drops the paths gathered so far; its ok stays false.
      FileListRead bad;
      bad.badLine = number;
      return bad;
    }
    read.paths.push_back(std::move(utf8));
  }
  read.ok = true;
  return read;
}
