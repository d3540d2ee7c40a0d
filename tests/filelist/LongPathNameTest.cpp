// Long path name expansion over a file system in memory: a table of paths and
// what they become, the look-ups made, the caller's buffer on failure and
// success, and a randomized check that no path is ever turned into one that
// names a different entry.
#include <gtest/gtest.h>

#include <array>
#include <cctype>
#include <cstring>
#include <iterator>
#include <random>
#include <string>

#include "tests/common/FakeWindowsDrives.h"
#include "filelist/LongPathName.h"

namespace {

const std::string kHyou = "\x95\x5C";       // 表: second byte 0x5C
const std::string kHalfWidthA = "\xB1";     // ｱ: one byte in code page 932
const std::string kLongName(255, 'L');      // a rebuilt path with it is too long
const std::string kFittingName(251, 'F');   // C:\Long\ + this is exactly 259 bytes

// C:\Program Files\Sub Directory\ReadMe.txt with short aliases, a file in the
// root, a folder named 表, a folder named ｱ holding a file whose name is also
// in the root, and x\y\x\f.txt next to x\f.txt, where a .. would mislead.
FakeWindowsDrives MakeFileSystem() {
  FakeWindowsDrives fs("C:\\Program Files");
  fs.Add("C:\\Program Files", "PROGRA~1");
  fs.Add("C:\\Program Files\\Sub Directory", "SUBDIR~1");
  fs.Add("C:\\Program Files\\Sub Directory\\ReadMe.txt", "README.TXT");
  fs.Add("C:\\Program Files\\Sub Directory\\Notes.md");
  fs.Add("C:\\Root File.txt", "ROOTFI~1.TXT");
  fs.Add("C:\\f.txt");
  fs.Add("C:\\" + kHalfWidthA);
  fs.Add("C:\\" + kHalfWidthA + "\\f.txt");
  fs.Add("C:\\" + kHyou, "A7B2~1");
  fs.Add("C:\\" + kHyou + "\\Data.txt");
  fs.Add("C:\\x");
  fs.Add("C:\\x\\f.txt");
  fs.Add("C:\\x\\y");
  fs.Add("C:\\x\\y\\x");
  fs.Add("C:\\x\\y\\x\\f.txt");
  fs.Add("C:\\Long", "LONG~1");
  fs.Add("C:\\Long\\" + kLongName, "LONGNA~1");
  fs.Add("C:\\Long\\" + kFittingName, "FITTIN~1");
  fs.Add("D:\\Other");
  fs.Add("D:\\Other\\f.txt");
  return fs;
}

struct ExpandCase {
  const char* name;
  std::string given;
  std::string expected;  // the path afterwards
  int result;
};

const std::string kReadMe = "C:\\Program Files\\Sub Directory\\ReadMe.txt";
const std::string kShortReadMe = "C:\\PROGRA~1\\SUBDIR~1\\README.TXT";

ExpandCase Unchanged(const char* name, const std::string& given) { return {name, given, given, 0}; }

const ExpandCase kExpandCases[] = {
    {"short names become stored long names", kShortReadMe, kReadMe, 1},
    {"drive prefix keeps its case", "c:\\progra~1\\subdir~1\\readme.txt",
     "c:\\Program Files\\Sub Directory\\ReadMe.txt", 1},
    {"long names in another case", "C:\\PROGRAM FILES\\sub directory\\README.txt", kReadMe, 1},
    {"short and long names mixed", "C:\\Program Files\\SUBDIR~1\\readme.txt", kReadMe, 1},
    {"file in a drive root", "C:\\ROOTFI~1.TXT", "C:\\Root File.txt", 1},
    {"a folder", "C:\\PROGRA~1\\SUBDIR~1", "C:\\Program Files\\Sub Directory", 1},
    {"second byte 0x5C stays in its folder name", "C:\\" + kHyou + "\\DATA.TXT",
     "C:\\" + kHyou + "\\Data.txt", 1},
    {"folder reached by its alias keeps the two-byte name", "C:\\A7B2~1\\data.txt",
     "C:\\" + kHyou + "\\Data.txt", 1},
    {"another drive", "d:\\OTHER\\F.TXT", "d:\\Other\\f.txt", 1},
    // ｱ is one character: the backslash after it separates, as for the system.
    {"half-width katakana folder", "C:\\" + kHalfWidthA + "\\F.TXT",
     "C:\\" + kHalfWidthA + "\\f.txt", 1},
    {"wildcard last component gives the first match", "C:\\PROGRA~1\\SUBDIR~1\\*.TXT", kReadMe, 1},
    {"wildcard in the root", "C:\\ROOT*", "C:\\Root File.txt", 1},
    {"question mark wildcard", "C:\\PROGRA~1\\SUBDIR~1\\N?TES.*",
     "C:\\Program Files\\Sub Directory\\Notes.md", 1},
    {"result of exactly 259 bytes", "C:\\LONG~1\\FITTIN~1", "C:\\Long\\" + kFittingName, 1},
    {"relative path", "Sub Directory\\readme.txt", kReadMe, 1},
    {"relative path with . and ..", ".\\SUBDIR~1\\..\\SUBDIR~1\\README.TXT", kReadMe, 1},
    {"relative path to the parent", "..\\root file.txt", "C:\\Root File.txt", 1},
    {"path from the drive's root", "\\PROGRA~1\\SUBDIR~1\\README.TXT", kReadMe, 1},

    Unchanged("missing file in existing folders", "C:\\PROGRA~1\\SUBDIR~1\\MISSING.TXT"),
    Unchanged("missing folder", "C:\\NOPE\\SUBDIR~1\\README.TXT"),
    Unchanged("a file as a folder", "C:\\ROOTFI~1.TXT\\x"),
    Unchanged("trailing backslash", "C:\\PROGRA~1\\SUBDIR~1\\"),
    Unchanged("drive root", "C:\\"),
    Unchanged("drive alone", "C:"),
    Unchanged("empty path", ""),
    Unchanged("network path", "\\\\server\\share\\PROGRA~1\\README.TXT"),
    Unchanged("device path of an existing file", "\\\\?\\" + kShortReadMe),
    Unchanged("drive prefix without a backslash", "C:PROGRA~1\\SUBDIR~1\\README.TXT"),
    Unchanged("drive prefix without a backslash, one name", "C:ROOTFI~1.TXT"),
    Unchanged("forward slashes", "C:/PROGRA~1/SUBDIR~1/README.TXT"),
    Unchanged("one forward slash", "C:\\PROGRA~1\\SUBDIR~1/README.TXT"),
    // Bytes the code page leaves unassigned: systems read them differently.
    Unchanged("byte 0xA0 at a character start", "C:\\x\\\xA0"),
    Unchanged("byte 0x80", "C:\\x\\\x80" "a"),
    Unchanged("byte 0xFD", "C:\\x\\\xFD"),
    Unchanged("two-byte character cut short", "C:\\x\\f.txt\x81"),
    Unchanged("second byte not allowed by the code page", "C:\\x\\\x81\x20y"),
    // The look-up of C:\x\y\.. finds x: the result would be C:\x\y\x\f.txt.
    Unchanged(".. in an absolute path", "C:\\x\\y\\..\\f.txt"),
    Unchanged(". in an absolute path", "C:\\x\\.\\f.txt"),
    Unchanged("two backslashes in a row", "C:\\PROGRA~1\\\\SUBDIR~1\\README.TXT"),
    Unchanged("wildcard in a folder", "C:\\PROGRA*\\SUBDIR~1\\README.TXT"),
    // The first match is the folder's own ., which would name the folder.
    Unchanged("wildcard matching . first", "C:\\PROGRA~1\\SUBDIR~1\\*"),
    Unchanged("wildcard matching .. first", "C:\\PROGRA~1\\SUBDIR~1\\.?"),
    Unchanged("given path of 260 bytes", "C:\\" + std::string(257, 'a')),
    Unchanged("result longer than 259 bytes", "C:\\LONG~1\\LONGNA~1"),
    Unchanged("relative path to nothing", "SUBDIR~1\\MISSING.TXT"),
    Unchanged("relative path with a trailing backslash", "SUBDIR~1\\"),
};

// Expands each case's path over a fresh file system made by makeFileSystem.
template <class Cases>
void ExpectExpansions(const Cases& cases, FakeWindowsDrives (*makeFileSystem)()) {
  for (const ExpandCase& c : cases) {
    SCOPED_TRACE(c.name);
    FakeWindowsDrives fs = makeFileSystem();
    std::string path = c.given;
    EXPECT_EQ(ToLongPathName(path, fs), c.result);
    EXPECT_EQ(path, c.expected);
  }
}

TEST(ToLongPathName, TableOfPaths) { ExpectExpansions(kExpandCases, MakeFileSystem); }

// The path form on Windows: UTF-8, every 0x5C a separator. 한 ends in the
// byte 0x9C, which code page 932 reads as a lead byte: there it would take
// the backslash after it. Short aliases and letter case expand as in code
// page 932; so do names that code page cannot hold, and paths past 259
// bytes, which the system looks up with the \\?\ prefix.
const std::string kHan = "\xED\x95\x9C\xEA\xB5\xAD\xEC\x96\xB4";  // 한국어
const std::string kCafe = "caf\xC3\xA9.txt";                              // café.txt
const std::string kYoshinoya = "\xF0\xA0\xAE\xB7\xE9\x87\x8E\xE5\xAE\xB6.txt";  // 𠮷野家.txt
const std::string kDeepName(200, 'D');

FakeWindowsDrives MakeUtf8FileSystem() {
  FakeWindowsDrives fs("C:\\" + kHan, fileio::PathEncoding::Utf8);
  fs.Add("C:\\" + kHan, "A1B2~1");
  fs.Add("C:\\" + kHan + "\\" + kCafe, "CAFE~1.TXT");
  fs.Add("C:\\" + kHan + "\\" + kYoshinoya, "C3D4~1.TXT");
  fs.Add("C:\\" + kHan + "\\" + kDeepName, "DDDDDD~1");
  fs.Add("C:\\" + kHan + "\\" + kDeepName + "\\" + kDeepName + ".txt", "DDDDDD~1.TXT");
  return fs;
}

TEST(ToLongPathName, Utf8PathsExpandWhateverTheirCharactersAndLength) {
  const std::string folder = "C:\\" + kHan + "\\";
  const std::string deep = folder + kDeepName + "\\" + kDeepName + ".txt";
  const ExpandCase cases[] = {
      {"the byte 0x9C before a backslash separates nothing of its own",
       "C:\\" + kHan + "\\CAFE~1.TXT", folder + kCafe, 1},
      {"folder by its alias, a name code page 932 cannot hold", "C:\\A1B2~1\\c3d4~1.txt",
       folder + kYoshinoya, 1},
      {"letter case", "c:\\a1b2~1\\CAF\xC3\xA9.TXT", "c:\\" + kHan + "\\" + kCafe, 1},
      {"relative", "CAFE~1.TXT", folder + kCafe, 1},
      {"past 259 bytes", "C:\\A1B2~1\\DDDDDD~1\\DDDDDD~1.TXT", deep, 1},
      Unchanged("a byte that is not UTF-8", "C:\\A1B2~1\\\xFF.txt"),
      Unchanged("a cut sequence", "C:\\A1B2~1\\CAFE~1.TXT\xE9"),
      Unchanged("missing", "C:\\A1B2~1\\nothing.txt"),
      Unchanged("a \\\\?\\ path", "\\\\?\\C:\\A1B2~1\\CAFE~1.TXT"),
  };
  ExpectExpansions(cases, MakeUtf8FileSystem);
  // The fixed buffer keeps its 259 bytes: a longer result is not written.
  FakeWindowsDrives fs = MakeUtf8FileSystem();
  std::array<char, kLongPathBufferSize> buffer{};
  const std::string given = "C:\\A1B2~1\\DDDDDD~1\\DDDDDD~1.TXT";
  std::copy(given.begin(), given.end(), buffer.begin());
  EXPECT_EQ(ToLongPathName(buffer.data(), fs), 0);
  EXPECT_EQ(std::string(buffer.data()), given);
}

struct SearchCase {
  const char* name;
  std::string given;
  std::vector<std::string> searches;
};

const SearchCase kSearchCases[] = {
    {"one search per prefix of the path as given",
     kShortReadMe,
     {"C:\\PROGRA~1", "C:\\PROGRA~1\\SUBDIR~1", kShortReadMe}},
    {"no folder search for a file in the root", "C:\\ROOTFI~1.TXT", {"C:\\ROOTFI~1.TXT"}},
    {"the first failed search ends the expansion", "C:\\NOPE\\SUBDIR~1\\README.TXT", {"C:\\NOPE"}},
    {"the 0x5C second byte cuts no prefix", "C:\\" + kHyou + "\\DATA.TXT",
     {"C:\\" + kHyou, "C:\\" + kHyou + "\\DATA.TXT"}},
    {"a relative path is searched in its absolute form", "SUBDIR~1\\README.TXT",
     {"C:\\Program Files", "C:\\Program Files\\SUBDIR~1", "C:\\Program Files\\SUBDIR~1\\README.TXT"}},
    {"a network path is not searched", "\\\\server\\share\\a\\b.txt", {}},
};

TEST(ToLongPathName, SearchesEachPrefixOfTheGivenPath) {
  for (const SearchCase& c : kSearchCases) {
    SCOPED_TRACE(c.name);
    FakeWindowsDrives fs = MakeFileSystem();
    std::string path = c.given;
    ToLongPathName(path, fs);
    EXPECT_EQ(fs.searches, c.searches);
  }
}

TEST(ToLongPathName, RelativePathStaysWhenItCannotBeMadeAbsolute) {
  FakeWindowsDrives fs = MakeFileSystem();
  fs.failMakeAbsolute = true;
  std::string path = "SUBDIR~1\\README.TXT";
  EXPECT_EQ(ToLongPathName(path, fs), 0);
  EXPECT_EQ(path, "SUBDIR~1\\README.TXT");
}

TEST(ToLongPathName, RelativePathStaysWhenItsAbsoluteFormIsTooLong) {
  const std::string folder = "C:\\" + std::string(251, 'd');
  FakeWindowsDrives fs(folder);
  fs.Add(folder);
  fs.Add(folder + "\\a.txt");
  std::string path = "A.TXT";  // C:\ddd...\A.TXT is 260 bytes
  EXPECT_EQ(ToLongPathName(path, fs), 0);
  EXPECT_EQ(path, "A.TXT");
}

TEST(ToLongPathName, StringOfAnyLengthOrWithNulStaysUnchanged) {
  FakeWindowsDrives fs = MakeFileSystem();
  std::string tooLong = kShortReadMe + std::string(5000, 'x');
  std::string withNul = kShortReadMe + std::string(1, '\0') + "x";
  for (std::string* path : {&tooLong, &withNul}) {
    const std::string before = *path;
    EXPECT_EQ(ToLongPathName(*path, fs), 0);
    EXPECT_EQ(*path, before);
  }
}

using Buffer = std::array<char, kLongPathBufferSize>;

// A buffer holding text, every byte after its terminator set to filler.
Buffer FilledBuffer(const std::string& text, char filler) {
  Buffer buffer;
  buffer.fill(filler);
  std::memcpy(buffer.data(), text.c_str(), text.size() + 1);
  return buffer;
}

TEST(ToLongPathNameBuffer, FailureLeavesEveryByteOfTheBuffer) {
  for (const ExpandCase& c : kExpandCases) {
    if (c.result != 0 || c.given.size() >= kLongPathBufferSize) continue;
    SCOPED_TRACE(c.name);
    FakeWindowsDrives fs = MakeFileSystem();
    const Buffer before = FilledBuffer(c.given, '\xEE');
    Buffer buffer = before;
    EXPECT_EQ(ToLongPathName(buffer.data(), fs), 0);
    EXPECT_EQ(buffer, before);
  }
}

TEST(ToLongPathNameBuffer, SuccessWritesOnlyTheResultAndItsTerminator) {
  FakeWindowsDrives fs = MakeFileSystem();
  Buffer buffer = FilledBuffer(kShortReadMe, '\xEE');
  ASSERT_EQ(ToLongPathName(buffer.data(), fs), 1);
  EXPECT_STREQ(buffer.data(), kReadMe.c_str());
  for (std::size_t i = kReadMe.size() + 1; i < buffer.size(); ++i) EXPECT_EQ(buffer[i], '\xEE') << i;
}

TEST(ToLongPathNameBuffer, ResultOfExactly259BytesFits) {
  FakeWindowsDrives fs = MakeFileSystem();
  Buffer buffer = FilledBuffer("C:\\LONG~1\\FITTIN~1", '\xEE');
  ASSERT_EQ(ToLongPathName(buffer.data(), fs), 1);
  EXPECT_EQ(std::string(buffer.data(), buffer.size()), "C:\\Long\\" + kFittingName + '\0');
}

TEST(ToLongPathNameBuffer, BufferWithoutTerminatorIsNotRead) {
  FakeWindowsDrives fs = MakeFileSystem();
  Buffer buffer;
  buffer.fill('a');
  std::memcpy(buffer.data(), "C:\\", 3);
  const Buffer before = buffer;
  EXPECT_EQ(ToLongPathName(buffer.data(), fs), 0);
  EXPECT_EQ(GetLongComponentName(buffer.data(), fs), 0);
  EXPECT_EQ(buffer, before);
  EXPECT_TRUE(fs.searches.empty());
}

TEST(ToLongPathNameBuffer, NullGivesZero) {
  FakeWindowsDrives fs = MakeFileSystem();
  EXPECT_EQ(ToLongPathName(static_cast<char*>(nullptr), fs), 0);
  EXPECT_EQ(GetLongComponentName(nullptr, fs), 0);
}

struct ComponentCase {
  const char* name;
  std::string given;
  std::string found;  // empty: nothing is found and the buffer stays
};

const ComponentCase kComponentCases[] = {
    {"a file gives its bare stored name", kShortReadMe, "ReadMe.txt"},
    {"a folder gives its bare stored name", "C:\\PROGRA~1", "Program Files"},
    {"a wildcard gives the first match", "C:\\PROGRA~1\\SUBDIR~1\\*", "."},
    {"a missing entry", "C:\\PROGRA~1\\NOPE", ""},
    {"a drive root", "C:\\", ""},
};

TEST(GetLongComponentName, TableOfLookUps) {
  for (const ComponentCase& c : kComponentCases) {
    SCOPED_TRACE(c.name);
    FakeWindowsDrives fs = MakeFileSystem();
    const Buffer before = FilledBuffer(c.given, '\xEE');
    Buffer buffer = before;
    if (c.found.empty()) {
      EXPECT_EQ(GetLongComponentName(buffer.data(), fs), 0);
      EXPECT_EQ(buffer, before);
    } else {
      EXPECT_EQ(GetLongComponentName(buffer.data(), fs), 1);
      EXPECT_STREQ(buffer.data(), c.found.c_str());
    }
  }
}

// Random paths built from the names of the file system (long, short, in any
// case) and from what misleads a naive expansion (. and .., ｱ, two
// backslashes, forward slashes, missing names, trailing backslashes,
// relative and network forms). Wildcards are left out: they name no entry.
class RandomPaths {
 public:
  explicit RandomPaths(unsigned seed) : random_(seed) {}

  // A path, and whether it was built only of existing names joined by
  // single backslashes under a drive, which must then expand.
  std::string Next(bool& plain) {
    plain = true;
    std::string path = Start(plain);
    const int count = Pick(5);
    for (int i = 0; i < count; ++i) {
      if (i > 0 || (!path.empty() && path.back() != '\\')) path += Separator(plain);
      path += Component(plain);
    }
    if (Pick(12) == 0) {
      path += '\\';
      plain = false;
    }
    return path;
  }

 private:
  int Pick(int n) { return std::uniform_int_distribution<int>(0, n - 1)(random_); }

  std::string Start(bool& plain) {
    switch (Pick(10)) {
      case 0: plain = false; return "";
      case 1: plain = false; return "\\";
      case 2: plain = false; return "\\\\server\\share";
      case 3: plain = false; return "C:";  // no backslash follows when count is 0
      case 4: return "d:";
      default: return Pick(2) ? "C:" : "c:";
    }
  }

  std::string Separator(bool& plain) {
    if (Pick(25) == 0) {
      plain = false;
      return Pick(2) ? "/" : "\\\\";
    }
    return "\\";
  }

  std::string Component(bool& plain) {
    static const char* const kNames[] = {"Program Files", "PROGRA~1", "Sub Directory", "SUBDIR~1",
                                         "ReadMe.txt",    "README.TXT", "Notes.md",    "ROOTFI~1.TXT",
                                         "Root File.txt", "f.txt",      "x",           "y",
                                         "Other",         "A7B2~1",     "Data.txt",    "Long",
                                         "LONGNA~1",      "FITTIN~1"};
    static const char* const kMisleading[] = {".", "..", "\xB1", "nope", "f.txt.", ""};
    if (Pick(5) == 0) {
      plain = false;
      return kMisleading[Pick(std::size(kMisleading))];
    }
    if (Pick(10) == 0) return kHyou;
    std::string name = kNames[Pick(std::size(kNames))];
    for (char& c : name)
      if (Pick(2)) c = static_cast<char>(Pick(2) ? std::toupper(c) : std::tolower(c));
    return name;
  }

  std::mt19937 random_;
};

TEST(ToLongPathName, NeverNamesADifferentEntry) {
  FakeWindowsDrives model = MakeFileSystem();
  RandomPaths paths(20240613);
  int expanded = 0;
  for (int i = 0; i < 20000; ++i) {
    bool plain = false;
    const std::string given = paths.Next(plain);
    std::string absolute;
    const bool drive = given.size() >= 2 && given[1] == ':';
    const int named = drive ? model.Resolve(given)
                    : given.compare(0, 2, "\\\\") != 0 && model.MakeAbsolute(given, absolute)
                          ? model.Resolve(absolute)
                          : -1;
    FakeWindowsDrives fs = MakeFileSystem();
    std::string path = given;
    const int result = ToLongPathName(path, fs);
    SCOPED_TRACE("given: " + given + "\nafter: " + path);
    // Existing names under a drive joined by single backslashes expand to
    // the stored names, unless these make the path too long or it is a root.
    const std::string stored = named >= 0 ? given.substr(0, 2) + model.StoredPath(named).substr(2) : "";
    if (plain && named >= 0 && given.find('\\') != std::string::npos &&
        stored.size() < kLongPathBufferSize) {
      ASSERT_EQ(result, 1);
      ASSERT_EQ(path, stored);
    }
    if (result == 0) {
      ASSERT_EQ(path, given);
      continue;
    }
    ++expanded;
    ASSERT_EQ(result, 1);
    ASSERT_GE(named, 0) << "a path naming nothing was expanded";
    ASSERT_EQ(model.Resolve(path), named);
    std::string again = path;
    ASSERT_EQ(ToLongPathName(again, fs), 1);
    ASSERT_EQ(again, path) << "an expanded path expands to itself";
  }
  EXPECT_GT(expanded, 1000);
}

#ifndef _WIN32
TEST(ToLongPathName, PosixSystemLeavesEveryPath) {
  for (const char* given : {"/tmp", ".", "C:\\Windows", "relative/name"}) {
    std::string path = given;
    EXPECT_EQ(ToLongPathName(path), 0);
    EXPECT_EQ(path, given);
  }
}
#endif

}  // namespace
