// The built solmina-cli run as its own process on scratch files: exit
// codes, a dry run that leaves every byte, characters Shift-JIS cannot hold
// refused with nothing touched, files that are not text skipped, Japanese
// in the arguments and in a path, a locale that cannot be loaded, backups.
#include <gtest/gtest.h>

#ifndef _WIN32
#include <locale.h>
#endif
#include <algorithm>
#include <cstdlib>

#include "RunTestSupport.h"
#include "ToolProcess.h"

namespace {

namespace fs = std::filesystem;

class CliEndToEnd : public ScratchFolderTest {
 protected:
  ToolResult Tool(const std::vector<std::string>& args, const char* locale = "C.UTF-8") {
    return RunTool(args, dir_.string(), locale);
  }
  // A file whose name is given in UTF-8, holding bytes.
  std::string PutUtf8Name(const std::string& utf8Name, const std::string& bytes) const {
    const fs::path path = dir_ / fs::u8path(utf8Name);
    std::ofstream(path, std::ios::binary) << bytes;
    return (dir_.u8string() + "/" + utf8Name);
  }
  std::string BytesOfUtf8Name(const std::string& utf8Name) const {
    std::ifstream in(dir_ / fs::u8path(utf8Name), std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
  }
};

TEST_F(CliEndToEnd, RewritesFilesAndExits0) {
  const std::string a = Put("a.txt", "xa\r\nay\n"), b = Put("b.txt", "none");
  const ToolResult r = Tool({"a", "b", a, b});
  EXPECT_EQ(r.exitCode, 0) << r.err;
  EXPECT_NE(r.out.find("a.txt: 2 replacements, changed"), std::string::npos) << r.out;
  EXPECT_NE(r.out.find("b.txt: 0 replacements, unchanged"), std::string::npos) << r.out;
  EXPECT_NE(r.out.find("2 files: 1 changed, 1 unchanged"), std::string::npos) << r.out;
  EXPECT_EQ(r.err, "");
  EXPECT_EQ(Bytes(a), "xb\r\nby\r\n");
  EXPECT_EQ(Bytes(b), "none");
}

TEST_F(CliEndToEnd, BadUsageExits2) {
  const std::string a = Put("a.txt", "a\n");
  for (const std::vector<std::string>& args :
       {std::vector<std::string>{}, {"a", "b"}, {"-x", "a", "b", a}}) {
    const ToolResult r = Tool(args);
    EXPECT_EQ(r.exitCode, 2) << r.err;
    EXPECT_NE(r.err.find("--help"), std::string::npos) << r.err;
  }
  EXPECT_EQ(Bytes(a), "a\n");
}

TEST_F(CliEndToEnd, FailedFileExits1) {
  const std::string a = Put("a.txt", "a\r\n"), c = Put("c.txt", "a\r\n");
  const std::string missing = PathOf("missing.txt");
  const ToolResult stopped = Tool({"a", "z", a, missing, c});
  EXPECT_EQ(stopped.exitCode, 1);
  EXPECT_NE(stopped.err.find("missing.txt: cannot be opened for reading"), std::string::npos)
      << stopped.err;
  EXPECT_EQ(Bytes(a), "z\r\n");
  EXPECT_EQ(Bytes(c), "a\r\n") << "the run stopped at the failed file";
  const ToolResult kept = Tool({"--keep-going", "a", "z", missing, c});
  EXPECT_EQ(kept.exitCode, 1);
  EXPECT_EQ(Bytes(c), "z\r\n");
}

TEST_F(CliEndToEnd, DryRunLeavesEveryByte) {
  const std::vector<std::string> contents = {"xa\nay", "a\r\x1A" "a", "lone\rcr\r\n", ""};
  std::vector<std::string> args = {"-n", "a", "bb"};
  for (std::size_t i = 0; i < contents.size(); ++i) args.push_back(Put("f" + std::to_string(i), contents[i]));
  const ToolResult r = Tool(args);
  EXPECT_EQ(r.exitCode, 0) << r.err;
  for (std::size_t i = 0; i < contents.size(); ++i) EXPECT_EQ(Bytes(args[3 + i]), contents[i]);
  EXPECT_NE(r.out.find("f0: 2 replacements, would change"), std::string::npos) << r.out;
  EXPECT_NE(r.out.find("f2: 0 replacements, would change"), std::string::npos) << r.out;
  EXPECT_NE(r.out.find("f3: 0 replacements, unchanged"), std::string::npos) << r.out;
  EXPECT_NE(r.out.find("dry run: nothing written"), std::string::npos) << r.out;
}

TEST_F(CliEndToEnd, CharacterOutsideShiftJisTouchesNothing) {
  const std::string a = Put("a.txt", "caf\n"), b = Put("b.txt", "x\n");
  struct Case {
    std::vector<std::string> args;
    const char* named;
  };
  const Case cases[] = {
      {{"caf", "caf\xC3\xA9", a, b}, "REPLACEMENT holds U+00E9"},
      {{"\xF0\x9F\x98\x80", "x", a, b}, "SEARCH holds U+1F600"},
      {{"\xC2\xA5", "\\\\", a, b}, "SEARCH holds U+00A5"},
  };
  for (const Case& c : cases) {
    const ToolResult r = Tool(c.args);
    EXPECT_EQ(r.exitCode, 2) << c.named;
    EXPECT_NE(r.err.find(c.named), std::string::npos) << r.err;
    EXPECT_NE(r.err.find("no file was touched"), std::string::npos) << r.err;
    EXPECT_EQ(r.out, "");
  }
  EXPECT_EQ(Bytes(a), "caf\n");
  EXPECT_EQ(Bytes(b), "x\n");
}

TEST_F(CliEndToEnd, FileHoldingNulIsSkipped) {
  const std::string binary(std::string("a\0b\r\na", 6));
  const std::string bin = Put("bin.dat", binary), text = Put("t.txt", "a\r\n");
  const ToolResult r = Tool({"a", "b", bin, text});
  EXPECT_EQ(r.exitCode, 0) << r.err;
  EXPECT_NE(r.out.find("bin.dat: skipped, not a text file"), std::string::npos) << r.out;
  EXPECT_NE(r.out.find("1 skipped"), std::string::npos) << r.out;
  EXPECT_EQ(Bytes(bin), binary);
  EXPECT_EQ(Bytes(text), "b\r\n");
}

// 表 is 0x95 0x5C in Shift-JIS: its second byte is a backslash.
TEST_F(CliEndToEnd, JapaneseSearchAndPath) {
  const std::string path = PutUtf8Name("\xE8\xA1\xA8.txt", "\x95\x5C\x8E\xA6 \\\r\n");
  const ToolResult r = Tool({"\xE8\xA1\xA8", "\xEF\xBD\xB1", path});  // 表 -> ｱ
  EXPECT_EQ(r.exitCode, 0) << r.err;
  EXPECT_EQ(BytesOfUtf8Name("\xE8\xA1\xA8.txt"), "\xB1\x8E\xA6 \\\r\n");
  const ToolResult backslash = Tool({"\\\\", "/", path});
  EXPECT_EQ(backslash.exitCode, 0) << backslash.err;
  EXPECT_EQ(BytesOfUtf8Name("\xE8\xA1\xA8.txt"), "\xB1\x8E\xA6 /\r\n") << "only the real backslash";
}

// Half-width katakana is one byte: after ｱ the 0x5C of 表 is still its second
// byte, and a letter after ｱ is a character of its own.
TEST_F(CliEndToEnd, HalfWidthKatakanaIsOneCharacter) {
  const std::string path = Put("kana.txt", "\xB1\x95\x5C\\\r\n\xB1" "a\r\n");
  const ToolResult backslash = Tool({"\\\\", "/", path});
  EXPECT_EQ(backslash.exitCode, 0) << backslash.err;
  EXPECT_EQ(Bytes(path), "\xB1\x95\x5C/\r\n\xB1" "a\r\n");
  const ToolResult letter = Tool({"a", "b", path});
  EXPECT_EQ(letter.exitCode, 0) << letter.err;
  EXPECT_EQ(Bytes(path), "\xB1\x95\x5C/\r\n\xB1" "b\r\n");
}

// --backup: the changed files' bytes as they were, beside them; none for a
// file that keeps its bytes, none in a dry run.
TEST_F(CliEndToEnd, BackupHoldsTheOriginalBytesOfEachChangedFile) {
  const std::string changed = Put("changed.txt", "xa\nay\r\n\x1A" "cut"),
                    normalised = Put("lone.txt", "lone\rcr\r\n"), same = Put("same.txt", "zz\r\n");
  const ToolResult dry = Tool({"-n", "--backup=.orig", "a", "b", changed, normalised, same});
  EXPECT_EQ(dry.exitCode, 0) << dry.err;
  EXPECT_FALSE(fs::exists(changed + ".orig")) << "a dry run writes no backup";

  const ToolResult r = Tool({"-b", ".orig", "a", "b", changed, normalised, same});
  EXPECT_EQ(r.exitCode, 0) << r.err;
  EXPECT_EQ(Bytes(changed), "xb\r\nby\r\n");
  EXPECT_EQ(Bytes(changed + ".orig"), "xa\nay\r\n\x1A" "cut");
  EXPECT_EQ(Bytes(normalised + ".orig"), "lone\rcr\r\n");
  EXPECT_FALSE(fs::exists(same + ".orig"));
}

// A backup that cannot be written (a folder in its place) leaves its file
// as it was; with -k the run goes on, and the tool exits 1.
TEST_F(CliEndToEnd, AFailedBackupLeavesTheFileAndKeepGoingGoesOn) {
  const std::string blocked = Put("blocked.txt", "a\r\n"), next = Put("next.txt", "a\r\n");
  fs::create_directory(blocked + "~");
  const ToolResult r = Tool({"-kb~", "a", "b", blocked, next});
  EXPECT_EQ(r.exitCode, 1);
  EXPECT_NE(r.err.find("blocked.txt: its backup cannot be written; left as it was"),
            std::string::npos)
      << r.err;
  EXPECT_EQ(Bytes(blocked), "a\r\n");
  EXPECT_EQ(Bytes(next), "b\r\n");
  EXPECT_EQ(Bytes(next + "~"), "a\r\n");
}

// --pairs: a UTF-8 list swaps two words and replaces a third in one pass
// (the swap no run of single pairs can make); -n and --diff write nothing,
// -b saves the original, -v counts each pair. A bad list names its line and
// touches nothing.
TEST_F(CliEndToEnd, PairsFromAListFile) {
  // 表 <-> 裏 and ｱ -> ア, in UTF-8 with its mark; the file in Shift-JIS.
  const std::string list = Put("pairs.txt", "\xEF\xBB\xBF# swap\r\n\xE8\xA1\xA8\t\xE8\xA3\x8F\r\n"
                                            "\xE8\xA3\x8F\t\xE8\xA1\xA8\r\n\xEF\xBD\xB1\t\xE3\x82\xA2\r\n");
  const std::string before = "\x95\x5C\x82\xC6\x97\xA0\r\n\xB1\x95\x5C\r\n";
  const std::string after = "\x97\xA0\x82\xC6\x95\x5C\r\n\x83\x41\x97\xA0\r\n";
  const std::string path = Put("f.txt", before);

  const ToolResult dry = Tool({"-n", "-v", "--pairs=" + list, path});
  EXPECT_EQ(dry.exitCode, 0) << dry.err;
  EXPECT_EQ(Bytes(path), before);
  std::string out = dry.out;  // text-mode output on Windows: CR LF line ends
  out.erase(std::remove(out.begin(), out.end(), '\r'), out.end());
  EXPECT_NE(out.find("4 replacements"), std::string::npos) << out;
  EXPECT_NE(out.find("pair 1: "), std::string::npos) << out;
  EXPECT_NE(out.find(": 2 replacements\n"), std::string::npos) << out;  // 表
  EXPECT_NE(out.find(": 1 replacement\n"), std::string::npos) << out;   // 裏, ｱ

  const ToolResult diff = Tool({"--diff", "--pairs", list, path});
  EXPECT_EQ(diff.exitCode, 0) << diff.err;
  EXPECT_EQ(Bytes(path), before);
  EXPECT_NE(diff.out.find("@@ -1,2 +1,2 @@"), std::string::npos) << diff.out;

  const ToolResult r = Tool({"-b", ".orig", "--pairs=" + list, path});
  EXPECT_EQ(r.exitCode, 0) << r.err;
  EXPECT_EQ(Bytes(path), after);
  EXPECT_EQ(Bytes(path + ".orig"), before);

  const std::string bad = Put("bad.txt", "a\tb\n# c\na\tc\n");
  const ToolResult refused = Tool({"--pairs=" + bad, path});
  EXPECT_EQ(refused.exitCode, 2);
  EXPECT_NE(refused.err.find("line 3: the same search as line 1"), std::string::npos) << refused.err;
  EXPECT_NE(refused.err.find("no file was touched"), std::string::npos) << refused.err;
  EXPECT_EQ(Bytes(path), after);
}

// A Japanese suffix (.元) names the backup in Shift-JIS on Windows, as
// paths are, and as the locale's bytes on POSIX.
TEST_F(CliEndToEnd, JapaneseBackupSuffix) {
  const std::string path = PutUtf8Name("j.txt", "a\r\n");
  const ToolResult r = Tool({"--backup=.\xE5\x85\x83", "a", "b", path});
  EXPECT_EQ(r.exitCode, 0) << r.err;
  EXPECT_EQ(BytesOfUtf8Name("j.txt.\xE5\x85\x83"), "a\r\n");
}

// --diff in the terminal's character set: UTF-8 in C.UTF-8, code page 932
// under Wine (the ANSI code page, output going to a file); a lead byte cut
// by the line's end does not convert and shows as \x82. The warning names
// the file that looks like UTF-8. Nothing is written.
TEST_F(CliEndToEnd, DiffIsInTheTerminalsCharacterSet) {
  // 一, 置換前, then abc and a lone lead byte.
  const std::string bytes = "\x88\xEA\r\n\x92\x75\x8A\xB7\x91\x4F\r\nabc\x82\r\n";
  const std::string path = Put("j.txt", bytes), utf8 = Put("u.txt", "\xEF\xBB\xBF\r\n");
  const ToolResult r = Tool({"--diff", "\xE5\x89\x8D", "\xE5\xBE\x8C", path, utf8});  // 前 -> 後
  EXPECT_EQ(r.exitCode, 0) << r.err;
#ifdef _WIN32
  const std::string lines = " \x88\xEA\n-\x92\x75\x8A\xB7\x91\x4F\n+\x92\x75\x8A\xB7\x8C\xE3\n";
  std::string out = r.out, err = r.err;  // text-mode output: CR LF line ends
  for (std::string* s : {&out, &err}) s->erase(std::remove(s->begin(), s->end(), '\r'), s->end());
#else
  const std::string lines = " \xE4\xB8\x80\n-\xE7\xBD\xAE\xE6\x8F\x9B\xE5\x89\x8D\n"
                            "+\xE7\xBD\xAE\xE6\x8F\x9B\xE5\xBE\x8C\n";
  const std::string out = r.out, err = r.err;
#endif
  EXPECT_EQ(out, "--- a/" + path + "\n+++ b/" + path + "\n@@ -1,3 +1,3 @@\n" + lines + " abc\\x82\n" +
                     "2 files: 1 would change, 1 unchanged, 0 skipped, 0 failed; 1 replacement "
                     "(dry run: nothing written)\n");
  EXPECT_EQ(err, utf8 + ": warning: looks like UTF-8, not Shift-JIS\n");
  EXPECT_EQ(Bytes(path), bytes);
}

#ifdef _WIN32
TEST_F(CliEndToEnd, PathOutsideShiftJisIsRefused) {
  const std::string path = PutUtf8Name("caf\xC3\xA9.txt", "a\n");
  const ToolResult r = Tool({"a", "b", path});
  EXPECT_EQ(r.exitCode, 2);
  EXPECT_NE(r.err.find("FILE 1 holds U+00E9"), std::string::npos) << r.err;
  EXPECT_EQ(BytesOfUtf8Name("caf\xC3\xA9.txt"), "a\n");
}
#else
// A Shift-JIS file of Japanese lines: --diff in ja_JP.UTF-8 prints what
// diff -u prints for the file's text and the text a real run then writes,
// both decoded to UTF-8 with iconv (diff in the C locale, which writes
// its "No newline" line untranslated).
TEST_F(CliEndToEnd, DiffInAJapaneseLocaleIsDiffUOfTheDecodedTexts) {
  const std::string dir = dir_.string();
  std::ofstream(dir + "/fixture.utf8", std::ios::binary)
      << "一行目\r\n置換前の行\r\n三行目\r\n四\r\n五\r\n六\r\n七\r\n八\r\n九\r\n十\r\n"
         "十一\r\n置換前\r\n最後の行は置換前、改行なし";
  const auto shell = [&dir](const std::string& command) {
    return std::system(("cd '" + dir + "' && " + command).c_str());
  };
  ASSERT_EQ(shell("iconv -f UTF-8 -t CP932 fixture.utf8 > before.txt && cp before.txt after.txt"), 0);
  const std::string before = PathOf("before.txt");
  const std::string original = Bytes(before);

  const ToolResult diff = Tool({"--diff", "-q", "置換前", "置換後", before}, "ja_JP.UTF-8");
  ASSERT_EQ(diff.exitCode, 0) << diff.err;
  EXPECT_EQ(Bytes(before), original) << "--diff writes nothing";
  const ToolResult run = Tool({"-q", "置換前", "置換後", PathOf("after.txt")}, "ja_JP.UTF-8");
  ASSERT_EQ(run.exitCode, 0) << run.err;
  ASSERT_EQ(shell("iconv -f CP932 -t UTF-8 before.txt | tr -d '\\r' > old.utf8 && "
                  "iconv -f CP932 -t UTF-8 after.txt | tr -d '\\r' > new.utf8 && "
                  "{ LC_ALL=C diff -u --label 'a/" + before + "' --label 'b/" + before +
                  "' old.utf8 new.utf8 > expected.diff; test $? -eq 1; }"),
            0);
  const std::string expected = Bytes(PathOf("expected.diff"));
  EXPECT_NE(expected.find("置換後の行"), std::string::npos) << "the fixture changes";
  EXPECT_EQ(diff.out, expected);
}

TEST_F(CliEndToEnd, CLocalePassesBytes) {
  const std::string a = Put("a.txt", "\x95\x5C\r\n");
  const ToolResult r = Tool({"\x95\x5C", "\xB1", a}, "C");
  EXPECT_EQ(r.exitCode, 0) << r.err;
  EXPECT_EQ(Bytes(a), "\xB1\r\n");
}

// A locale the environment names but the machine cannot load leaves the
// arguments' character set unknown: the tool refuses before any file is
// touched, unless the character set asked for is C's (LC_CTYPE=C, or no
// variable at all), whose bytes pass unchanged.
TEST_F(CliEndToEnd, UnloadableLocaleIsRefusedUnlessCIsAskedFor) {
  const char* const missing = "xx_XX.UTF-8";
  if (newlocale(LC_ALL_MASK, missing, nullptr)) GTEST_SKIP() << missing << " exists here";
  struct Case {
    LocaleVariables locale;
    bool refused;
  };
  const Case cases[] = {
      {{nullptr, nullptr, missing}, true},     // LANG alone
      {{missing, nullptr, nullptr}, true},     // LC_ALL
      {{nullptr, missing, "C.UTF-8"}, true},   // LC_CTYPE before LANG
      {{nullptr, "C", missing}, false},        // C's character set, other parts unloadable
      {{nullptr, "POSIX", missing}, false},
      {{nullptr, nullptr, nullptr}, false},    // nothing set: C
  };
  for (const Case& c : cases) {
    const std::string a = Put("a.txt", "a\n");
    // 表 in UTF-8: in C's character set its bytes pass unchanged.
    const ToolResult r = RunTool({"a", "\xE8\xA1\xA8", a}, dir_.string(), c.locale);
    const std::string which = std::string("LC_ALL=") + (c.locale.lcAll ? c.locale.lcAll : "-") +
                              " LC_CTYPE=" + (c.locale.lcCtype ? c.locale.lcCtype : "-") +
                              " LANG=" + (c.locale.lang ? c.locale.lang : "-");
    if (c.refused) {
      EXPECT_EQ(r.exitCode, 2) << which;
      EXPECT_NE(r.err.find(std::string("locale ") + missing), std::string::npos) << which << ": " << r.err;
      EXPECT_NE(r.err.find("no file was touched"), std::string::npos) << which << ": " << r.err;
      EXPECT_EQ(r.out, "") << which;
      EXPECT_EQ(Bytes(a), "a\n") << which;
    } else {
      EXPECT_EQ(r.exitCode, 0) << which << ": " << r.err;
      EXPECT_EQ(Bytes(a), "\xE8\xA1\xA8\r\n") << which;
    }
  }
}
#endif

}  // namespace
