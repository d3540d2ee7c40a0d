// Long path name expansion on real files, under the system's directory search
// (FindFirstFileW) on paths in the path form (UTF-8), whatever the ANSI code
// page. The test makes its own folders in the
// temporary folder; short names are asked of the system, never written down
// (Wine makes them differently from Windows). Files in the root of a drive go
// on a drive that the ctest fixture filelist_drive maps to a folder holding a
// marker file.
#include <windows.h>

#include <gtest/gtest.h>

#include <array>
#include <cctype>
#include <cstring>
#include <string>
#include <vector>

#include "filelist/LongPathName.h"

namespace {

// Names whose code page 932 forms have the second byte 0x5C.
const std::string kHyouFolder = "表 Folder";
const std::string kSofutoFolder = "ソフト Folder";
// Half-width katakana: ｶﾅ Folder, and in it ﾃﾞｰﾀ.txt.
const std::string kKanaFolder = "ｶﾅ Folder";
const std::string kKanaFile = "ﾃﾞｰﾀ.txt";
// Names code page 932 cannot hold: 한 ends in the byte 0x9C, a lead byte
// of code page 932, right before the separator.
const std::string kHangulFolder = "한국어 Folder";
const std::string kOtherFile = "𠮷野家 café.txt";
const char kDriveMarker[] = "solmina-filelist-drive.marker";

using Buffer = std::array<char, kLongPathBufferSize>;

Buffer FilledBuffer(const std::string& text) {
  Buffer buffer;
  buffer.fill('\xEE');
  std::memcpy(buffer.data(), text.c_str(), text.size() + 1);
  return buffer;
}

// Expands path in a 260-byte buffer; result and text afterwards.
std::pair<int, std::string> Expand(const std::string& path) {
  Buffer buffer = FilledBuffer(path);
  const int result = ToLongPathName(buffer.data());
  return {result, buffer.data()};
}

std::wstring Wide(const std::string& text) {
  std::wstring wide(text.size() + 1, L'\0');
  const int n = MultiByteToWideChar(CP_UTF8, 0, text.c_str(), -1, &wide[0], static_cast<int>(wide.size()));
  wide.resize(n > 0 ? n - 1 : 0);
  return wide;
}

std::string Narrow(const std::wstring& wide) {
  std::string text(wide.size() * 4 + 1, '\0');
  const int n = WideCharToMultiByte(CP_UTF8, 0, wide.c_str(), -1, &text[0], static_cast<int>(text.size()),
                                    nullptr, nullptr);
  text.resize(n > 0 ? n - 1 : 0);
  return text;
}

std::string ShortPath(const std::string& path) {
  wchar_t buffer[MAX_PATH];
  const DWORD length = GetShortPathNameW(Wide(path).c_str(), buffer, MAX_PATH);
  return length > 0 && length < MAX_PATH ? Narrow(std::wstring(buffer, length)) : "";
}

// ASCII letters in the other case; no byte of a UTF-8 multi-byte character
// is one.
std::string OtherCase(std::string path) {
  for (char& c : path) {
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    else if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  }
  return path;
}

// Folders and files are made with the wide functions on \\?\ paths, so that
// paths longer than MAX_PATH can be made and removed too.
std::wstring Extended(const std::string& path) { return L"\\\\?\\" + Wide(path); }

void MakeFolder(const std::string& path) {
  ASSERT_TRUE(CreateDirectoryW(Extended(path).c_str(), nullptr)) << path << " " << GetLastError();
}

void MakeFile(const std::string& path) {
  const HANDLE file = CreateFileW(Extended(path).c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW,
                                  FILE_ATTRIBUTE_NORMAL, nullptr);
  ASSERT_NE(file, INVALID_HANDLE_VALUE) << path << " " << GetLastError();
  CloseHandle(file);
}

void RemoveTree(const std::wstring& extendedPath) {
  WIN32_FIND_DATAW data;
  const HANDLE search = FindFirstFileW((extendedPath + L"\\*").c_str(), &data);
  if (search != INVALID_HANDLE_VALUE) {
    do {
      const std::wstring name = data.cFileName;
      if (name == L"." || name == L"..") continue;
      const std::wstring child = extendedPath + L"\\" + name;
      if (data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY)
        RemoveTree(child);
      else
        DeleteFileW(child.c_str());
    } while (FindNextFileW(search, &data));
    FindClose(search);
  }
  RemoveDirectoryW(extendedPath.c_str());
}

class LongPathNameOnDisk : public ::testing::Test {
 protected:
  // One folder tree for all cases: base\Long Folder Name\Another Sub
  // Folder\Mixed Case File.txt, base\表 Folder\Inner File.txt, base\ソフト
  // Folder\Inner File.txt, and base\Wild with one .txt among other files.
  static void SetUpTestSuite() {
    wchar_t temp[MAX_PATH];
    ASSERT_GT(GetTempPathW(MAX_PATH, temp), 0u);
    wchar_t longTemp[MAX_PATH];
    const DWORD length = GetLongPathNameW(temp, longTemp, MAX_PATH);  // the stored form to compare with
    ASSERT_TRUE(length > 0 && length < MAX_PATH);
    base_ = Narrow(std::wstring(longTemp, length));
    if (base_.back() != '\\') base_ += '\\';
    base_ += "solmina filelist " + std::to_string(GetCurrentProcessId());
    RemoveTree(Extended(base_));
    MakeFolder(base_);
    for (const std::string& folder : {std::string("Long Folder Name"), std::string("Long Folder Name\\Another Sub Folder"),
                                      kHyouFolder, kSofutoFolder, kKanaFolder, kHangulFolder,
                                      std::string("Wild")})
      MakeFolder(base_ + "\\" + folder);
    for (const std::string& file : {MixedCaseFile(), Inner(kHyouFolder), Inner(kSofutoFolder), KanaFile(),
                                    OtherFile(),
                                    base_ + "\\Wild\\data.dat", base_ + "\\Wild\\Only Text File.txt",
                                    base_ + "\\Wild\\notes.md"})
      MakeFile(file);
  }

  static void TearDownTestSuite() {
    if (!base_.empty()) RemoveTree(Extended(base_));
  }

  static std::string MixedCaseFile() {
    return base_ + "\\Long Folder Name\\Another Sub Folder\\Mixed Case File.txt";
  }
  static std::string Inner(const std::string& folder) { return base_ + "\\" + folder + "\\Inner File.txt"; }
  static std::string KanaFile() { return base_ + "\\" + kKanaFolder + "\\" + kKanaFile; }
  static std::string OtherFile() { return base_ + "\\" + kHangulFolder + "\\" + kOtherFile; }

  // The drive mapped by the fixture, as "X:", or empty.
  static std::string MappedDrive() {
    for (char letter = 'D'; letter <= 'Y'; ++letter) {
      const std::string drive = std::string(1, letter) + ":";
      if (GetFileAttributesA((drive + "\\" + kDriveMarker).c_str()) != INVALID_FILE_ATTRIBUTES) return drive;
    }
    return "";
  }

  static std::string base_;
};

std::string LongPathNameOnDisk::base_;

TEST_F(LongPathNameOnDisk, ShortNamesComeBackLongInStoredCase) {
  for (const std::string& path :
       {MixedCaseFile(), Inner(kHyouFolder), Inner(kSofutoFolder), KanaFile(), OtherFile()}) {
    SCOPED_TRACE(path);
    const std::string shortPath = ShortPath(path);
    ASSERT_FALSE(shortPath.empty());
    ASSERT_NE(shortPath, path) << "the system gives no short names here";
    EXPECT_EQ(Expand(shortPath), std::make_pair(1, path));
  }
}

TEST_F(LongPathNameOnDisk, LongNamesInAnotherCaseComeBackInStoredCase) {
  // Folders whose names' code page 932 forms hold a 0x5C second byte, or
  // whose UTF-8 holds a code page 932 lead byte, are looked up whole.
  for (const std::string& path :
       {MixedCaseFile(), Inner(kHyouFolder), Inner(kSofutoFolder), KanaFile(), OtherFile()}) {
    SCOPED_TRACE(path);
    const std::string other = OtherCase(path);
    const std::string expected = other.substr(0, 2) + path.substr(2);  // the drive as given
    EXPECT_EQ(Expand(other), std::make_pair(1, expected));
  }
}

TEST_F(LongPathNameOnDisk, FileInTheRootOfADrive) {
  const std::string drive = MappedDrive();
  ASSERT_FALSE(drive.empty()) << "no drive mapped by the ctest fixture filelist_drive";
  const std::string path = drive + "\\Root Level File.txt";
  MakeFile(path);
  const std::string shortPath = ShortPath(path);
  ASSERT_NE(shortPath, path);
  EXPECT_EQ(Expand(shortPath), std::make_pair(1, path));
  const std::string lower = OtherCase(drive) + "\\ROOT LEVEL FILE.TXT";
  EXPECT_EQ(Expand(lower), std::make_pair(1, OtherCase(drive) + "\\Root Level File.txt"));
  for (const std::string& root : {drive, drive + "\\"}) {
    SCOPED_TRACE(root);
    const Buffer before = FilledBuffer(root);
    Buffer buffer = before;
    EXPECT_EQ(ToLongPathName(buffer.data()), 0);
    EXPECT_EQ(buffer, before);
  }
  DeleteFileA(path.c_str());
}

TEST_F(LongPathNameOnDisk, WildcardLastComponentGivesTheFirstEntryOfItsOwn) {
  const std::string folder = ShortPath(base_ + "\\Long Folder Name");
  ASSERT_FALSE(folder.empty());
  EXPECT_EQ(Expand(base_ + "\\WILD\\*.TXT"), std::make_pair(1, base_ + "\\Wild\\Only Text File.txt"));
  EXPECT_EQ(Expand(base_ + "\\Wild\\o?ly*"), std::make_pair(1, base_ + "\\Wild\\Only Text File.txt"));
  // The system lists a folder's own . first; it would name the folder itself.
  const Buffer before = FilledBuffer(folder + "\\*");
  Buffer buffer = before;
  EXPECT_EQ(ToLongPathName(buffer.data()), 0);
  EXPECT_EQ(buffer, before);
}

// Restores the current folder when a test that changed it ends.
class CurrentFolderKeeper {
 public:
  CurrentFolderKeeper() { GetCurrentDirectoryA(MAX_PATH, saved_); }
  ~CurrentFolderKeeper() { SetCurrentDirectoryA(saved_); }

 private:
  char saved_[MAX_PATH] = {};
};

TEST_F(LongPathNameOnDisk, RelativePathsAreMadeAbsoluteAndExpanded) {
  CurrentFolderKeeper keeper;
  ASSERT_TRUE(SetCurrentDirectoryA((base_ + "\\Long Folder Name").c_str()));
  const std::string shortFile = ShortPath(MixedCaseFile());
  const std::string shortFolder = ShortPath(base_ + "\\Long Folder Name");
  ASSERT_EQ(shortFile.compare(0, shortFolder.size(), shortFolder), 0);
  const std::string relative = shortFile.substr(shortFolder.size() + 1);  // ANOTHE~1\MIXEDC~1.TXT
  const std::string fromRoot = MixedCaseFile().substr(2);                    // \users\...
  for (const std::string& given : {relative, ".\\" + relative, "..\\LONG FOLDER NAME\\" + relative,
                                   OtherCase(fromRoot)}) {
    SCOPED_TRACE(given);
    const auto [result, after] = Expand(given);
    EXPECT_EQ(result, 1);
    // The system picks the drive letter's case; everything after it is stored.
    ASSERT_FALSE(after.empty());
    EXPECT_EQ(std::toupper(static_cast<unsigned char>(after[0])),
              std::toupper(static_cast<unsigned char>(MixedCaseFile()[0])));
    EXPECT_EQ(after.substr(1), MixedCaseFile().substr(1));
  }
}

TEST_F(LongPathNameOnDisk, WhatCannotBeExpandedStaysByteForByte) {
  const std::string shortFolder = ShortPath(base_ + "\\Long Folder Name\\Another Sub Folder");
  ASSERT_FALSE(shortFolder.empty());
  std::string forward = ShortPath(MixedCaseFile());
  for (char& c : forward)
    if (c == '\\') c = '/';
  const struct {
    const char* name;
    std::string given;
  } cases[] = {
      {"missing file in existing folders", shortFolder + "\\MISSING.TXT"},
      {"missing folder", base_ + "\\No Such Folder\\x.txt"},
      {"trailing backslash", shortFolder + "\\"},
      {"drive root alone", "C:\\"},
      {"network path", "\\\\localhost\\share\\folder\\file.txt"},
      {"device path of an existing file", "\\\\?\\" + MixedCaseFile()},
      {"forward slashes", forward},
      {"drive prefix without a backslash", "C:" + ShortPath(MixedCaseFile()).substr(3)},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const Buffer before = FilledBuffer(c.given);
    Buffer buffer = before;
    EXPECT_EQ(ToLongPathName(buffer.data()), 0);
    EXPECT_EQ(buffer, before);
  }
}

TEST_F(LongPathNameOnDisk, ResultLongerThan259BytesStaysInTheBufferAndExpandsInAString) {
  // Three folders of 90 letters: the short form fits, the long one does not.
  std::string longPath = base_ + "\\Deep";
  MakeFolder(longPath);
  for (char letter : {'a', 'b', 'c'}) {
    longPath += "\\" + std::string(90, letter);
    MakeFolder(longPath);
  }
  longPath += "\\File.txt";
  MakeFile(longPath);
  wchar_t shortWide[1024];
  const DWORD length = GetShortPathNameW(Extended(longPath).c_str(), shortWide, 1024);
  ASSERT_TRUE(length > 4 && length < 1024);
  const std::string shortPath = Narrow(std::wstring(shortWide + 4, length - 4));  // less the \\?\ prefix
  ASSERT_LT(shortPath.size(), kLongPathBufferSize);
  ASSERT_GE(longPath.size(), kLongPathBufferSize);
  const Buffer before = FilledBuffer(shortPath);
  Buffer buffer = before;
  EXPECT_EQ(ToLongPathName(buffer.data()), 0);
  EXPECT_EQ(buffer, before);
  std::string path = shortPath;
  EXPECT_EQ(ToLongPathName(path), 1);
  EXPECT_EQ(path, longPath);
  // Given long as well: looked up through the \\?\ form.
  path = OtherCase(longPath);
  EXPECT_EQ(ToLongPathName(path), 1);
  EXPECT_EQ(path, OtherCase(longPath.substr(0, 2)) + longPath.substr(2));
}

TEST_F(LongPathNameOnDisk, ComponentLookUpGivesTheBareStoredName) {
  Buffer buffer = FilledBuffer(ShortPath(MixedCaseFile()));
  EXPECT_EQ(GetLongComponentName(buffer.data()), 1);
  EXPECT_STREQ(buffer.data(), "Mixed Case File.txt");
  const Buffer before = FilledBuffer(base_ + "\\Wild\\missing.txt");
  buffer = before;
  EXPECT_EQ(GetLongComponentName(buffer.data()), 0);
  EXPECT_EQ(buffer, before);
}

}  // namespace
