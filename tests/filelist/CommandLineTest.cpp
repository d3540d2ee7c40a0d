// Command-line splitting: one table of lines and the arguments they give.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "filelist/CommandLine.h"

namespace {

// A row pairs a raw command line with the arguments expected from it. The program's own place is
// consumed and never shows in args, so "solmina.exe a.txt b.txt" expects two entries, not three.
// Whole vectors are compared, so the number and order of arguments count as well as their bytes.
struct SplitCase {
  const char* name;
  std::string line;
  std::vector<std::string> args;
};

// Comes to 3 + 5000 + 8 = 5011 bytes, enough to pass the 4096 named in the rows that use it.
const std::string kLongArgument = "C:\\" + std::string(5000, 'x') + "\\end.txt";
// Joined from pieces because a hex escape swallows every hex digit after it: "\x01b" would be the
// single byte 0x1B, not 0x01 and then 'b'.
const std::string kControlBytes = std::string("p a\x01") + "b\x1F" + "c\x7F" + "d";

const SplitCase kSplitCases[] = {
    {"empty line", "", {}},
    {"only the program", "solmina.exe", {}},
    {"only separators after the program", "solmina.exe \t  ", {}},
    {"plain arguments", "solmina.exe a.txt b.txt", {"a.txt", "b.txt"}},
    {"runs of spaces and tabs", "  solmina.exe \t a.txt\t\t b.txt  ", {"a.txt", "b.txt"}},
    {"control bytes 1..31 and space separate; 0x7F does not", kControlBytes, {"a", "b", "c\x7F" "d"}},
    {"CR and LF separate", "p a\r\nb", {"a", "b"}},
    {"quoted program path with spaces", "\"C:\\Program Files\\x.exe\" a", {"a"}},
    {"quoted argument keeps spaces and tabs", "p \"C:\\My Files\\a b.txt\" c",
     {"C:\\My Files\\a b.txt", "c"}},
    {"quoted and unquoted pieces join", "p a\"b c\"d e", {"ab cd", "e"}},
    {"quote inside a word", "p C:\\\"My Files\"\\x.txt", {"C:\\My Files\\x.txt"}},
    {"empty quotes inside a word add nothing", "p a\"\"b", {"ab"}},
    {"two quotes at an argument start are skipped", "p \"\" a", {"a"}},
    {"several skipped pairs", "p \"\"\"\" \"\" a \"\"", {"a"}},
    {"skipped pair joined to a word", "p \"\"abc", {"abc"}},
    {"three quotes: pair skipped, third opens a run", "p \"\"\"a b\" c", {"a b", "c"}},
    {"two quotes at the program's place are skipped", "\"\" p a", {"a"}},
    {"backslash before a closing quote", "p \"C:\\dir\\\" b", {"C:\\dir\\", "b"}},
    {"backslash before an opening quote", "p a\\\"b c\"", {"a\\b c"}},
    {"double backslash is two bytes", "p \\\\server\\share\\f", {"\\\\server\\share\\f"}},
    {"quoted run reaches the end of the line", "p \"a b", {"a b"}},
    {"lone quote at the end stops", "p a \"", {"a"}},
    {"lone quote right after the program", "p \"", {}},
    {"tab inside quotes kept", "p \"a\tb\"", {"a\tb"}},
    {"bytes of 0x80 and above are ordinary",
     "p \x95\x5C\\\x83\x5C.txt \xB1\xB2 \x81\x40", {"\x95\x5C\\\x83\x5C.txt", "\xB1\xB2", "\x81\x40"}},
    {"second byte 0x5C before a quote", "p \"\x95\x5C\" x", {"\x95\x5C", "x"}},
    {"byte 0xA0 and 0xFF are no separators", "p a\xA0" "b \xFF", {"a\xA0" "b", "\xFF"}},
    {"argument longer than 4096 bytes stays whole", "p " + kLongArgument + " z", {kLongArgument, "z"}},
    {"quoted long argument", "p \"" + kLongArgument + " \" z", {kLongArgument + " ", "z"}},
};

// EXPECT rather than ASSERT lets the later rows run after a failure, and the trace names the row
// that failed.
TEST(SplitCommandLine, TableOfLines) {
  for (const SplitCase& c : kSplitCases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(SplitCommandLine(c.line.c_str()), c.args);
  }
}

// Stands outside the table because a row's std::string cannot hold a null pointer.
TEST(SplitCommandLine, NullLineGivesNoArguments) {
  EXPECT_TRUE(SplitCommandLine(nullptr).empty());
}

}  // namespace
