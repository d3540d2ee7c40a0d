// The file of a file list, as ﾌｧｲﾙ > ﾘｽﾄを保存 writes it and ﾘｽﾄを読み込む
// reads it: one path a line, in the format the command line's --files-from
// reads (LF or CR LF; empty lines skipped; a UTF-8 mark dropped). Written
// in UTF-8 with its mark and CR LF, so that any name comes back and
// Notepad shows it. Paths are in the path form (UTF-8); everything here is
// bytes in memory, reading and writing the file is the caller's.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

// The list's bytes: the UTF-8 mark, then each path and CR LF, in order.
std::string FileListText(const std::vector<std::string>& paths);

struct FileListRead {
  bool ok = false;
  std::vector<std::string> paths;  // in the file's order, when ok
  std::size_t badLine = 0;         // otherwise the line that is no text, from 1
};

// The paths of a list file's bytes. Each line is UTF-8 when it is valid
// UTF-8, else code page 932 (what cmd's dir /b writes on a Japanese
// system), turned into UTF-8; a line that is neither refuses the whole
// list, by its number. A CR at a line's end and empty lines go.
FileListRead ReadFileList(const std::string& bytes);
