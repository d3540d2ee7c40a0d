// A file list's file: written in UTF-8 with its mark and CR LF, read back
// as it was whatever the names; read as --files-from reads (LF or CR LF,
// empty lines, a mark or none), a Shift-JIS line taken as code page 932,
// bytes of neither refused by their line.
#include <gtest/gtest.h>

#include "filelist/ListFile.h"

namespace {

TEST(ListFile, WrittenListsReadBackTheSame) {
  const std::vector<std::vector<std::string>> lists = {
      {},
      {"C:\\a.txt"},
      {"C:\\データ\\表.txt", "C:\\same 𠮷 café 한국어.txt", "\\\\server\\share\\b.txt", "C:\\a.txt", "C:\\a.txt"},
  };
  for (const auto& paths : lists) {
    const std::string text = FileListText(paths);
    EXPECT_EQ(text.substr(0, 3), "\xEF\xBB\xBF");
    const FileListRead read = ReadFileList(text);
    ASSERT_TRUE(read.ok);
    EXPECT_EQ(read.paths, paths) << "in order, duplicates kept";
  }
  EXPECT_EQ(FileListText({"a", "b"}), "\xEF\xBB\xBF" "a\r\nb\r\n");
}

TEST(ListFile, ReadsWhatFilesFromReads) {
  const struct {
    const char* why;
    std::string bytes;
    std::vector<std::string> paths;
    std::size_t badLine;
  } cases[] = {
      {"LF, no mark", "a\nb\n", {"a", "b"}, 0},
      {"CR LF, a last line without one", "a\r\nb", {"a", "b"}, 0},
      {"empty lines", "\n\r\na\n\n", {"a"}, 0},
      {"Shift-JIS", "C:\\\x95\x5C.txt\r\n", {"C:\\表.txt"}, 0},
      {"UTF-8 and Shift-JIS lines", "\xE8\xA1\xA8\n\x95\x5C\n", {"表", "表"}, 0},
      {"neither", "a\n\x81\x20\n", {}, 2},
      {"nothing", "", {}, 0},
  };
  for (const auto& c : cases) {
    const FileListRead read = ReadFileList(c.bytes);
    EXPECT_EQ(read.ok, c.badLine == 0) << c.why;
    EXPECT_EQ(read.paths, c.paths) << c.why;
    EXPECT_EQ(read.badLine, c.badLine) << c.why;
  }
}

}  // namespace
