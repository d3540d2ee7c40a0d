// Parsing of solmina-cli's arguments: options, the end of options, operands
// that look like options, and every way the usage can be wrong.
#include <gtest/gtest.h>

#include "cli/CliOptions.h"

namespace {

using Args = std::vector<std::string>;

// One row of the table that the test further down runs through ParseCommandLine. Rows are filled
// by position, so the three members with defaults stand last and most rows can stop after error. A
// row that needs a later one must write out those before it: EncodingSjis gives "", "", "" for
// error, backup and pairs to reach encoding.
struct ParseCase {
  // Also becomes the last part of the gtest test name, so it must be unique in the table and made
  // of letters and digits, without spaces or dashes.
  const char* name;
  Args args;
  bool ok;
  // Letters stand in the order in which the test appends them, not the order of the arguments:
  // "-qn" is written "nq", and --keep-mtime before --keep-line-ends is still "LM".
  std::string flags;  // n d k q h v V (verbose) L (keep line ends) M (keep mtime) D (durable) for the flags set
  // With a pairs file, search and replacement stay empty but still take their two places:
  // --pairs=l.txt f g is written {"", "", "f", "g"}. Rows for help and version leave this empty,
  // as it isn't compared there.
  Args operands;      // search, replacement, files
  // Matched as a substring, so a failing row must give some text here: an empty string would be
  // found in whatever message came back.
  std::string error;  // part of the message when not ok
  std::string backup = "";  // the backup suffix taken
  std::string pairs = "";   // the list file taken
  EncodingChoice encoding = EncodingChoice::Auto;
};

// gtest finds this by argument-dependent lookup, so it must stay in the namespace of ParseCase.
// Without it a failure would show the parameter as a dump of raw bytes instead of the row's name.
void PrintTo(const ParseCase& c, std::ostream* os) { *os << c.name; }

class Parse : public ::testing::TestWithParam<ParseCase> {};

// Runs once for each row. A row that expects failure checks only the message; one that expects
// success has its switches folded into a string and compared whole, so an option set by mistake
// fails the row just as a missing one does.
TEST_P(Parse, Arguments) {
  const ParseCase& c = GetParam();
  const ParsedCommandLine parsed = ParseCommandLine(c.args);
  // ASSERT, not EXPECT: when the outcome differs from the row, the checks below would compare
  // values that mean nothing. The parser's message is printed to show why a good line was refused.
  ASSERT_EQ(parsed.ok, c.ok) << parsed.error;
  if (!c.ok) {
    EXPECT_NE(parsed.error.find(c.error), std::string::npos) << parsed.error;
    return;
  }
  const CommandLine& line = parsed.line;
  // A new switch needs its letter here and in the list beside the flags member, at the same place
  // in the order.
  std::string flags;
  if (line.dryRun) flags += 'n';
  if (line.diff) flags += 'd';
  if (line.keepGoing) flags += 'k';
  if (line.quiet) flags += 'q';
  if (line.help) flags += 'h';
  if (line.version) flags += 'v';
  if (line.verbose) flags += 'V';
  if (line.keepLineEnds) flags += 'L';
  if (line.keepMtime) flags += 'M';
  if (line.durable) flags += 'D';
  EXPECT_EQ(flags, c.flags);
  // Rows that name no encoding expect Auto. The EncodingAuto row gives utf-8 and then auto, which
  // shows that the last one given holds.
  EXPECT_EQ(line.encoding, c.encoding);
  // Together with the flags this tells where a suffix ends: "-bn" must give the suffix "n" and no
  // 'n' flag, while "-nb~" gives the flag and the suffix "~".
  EXPECT_EQ(line.backupSuffix, c.backup);
  EXPECT_EQ(line.pairsFile, c.pairs);
  // Help and version are accepted without the usual operands. Going on would fail these rows,
  // since the list built below has at least two entries and theirs is empty.
  if (line.help || line.version) return;
  // Both are put in even when empty, so an empty SEARCH or REPLACEMENT given on the line keeps its
  // place and the files after it don't shift.
  Args operands = {line.search, line.replacement};
  operands.insert(operands.end(), line.files.begin(), line.files.end());
  EXPECT_EQ(operands, c.operands);
}

// The lambda at the end names each test after its row, as in Cases/Parse.Arguments/Plain, so one
// row can be run by a filter, and adding a row doesn't rename the others as an index would.
INSTANTIATE_TEST_SUITE_P(
    Cases, Parse,
    ::testing::Values(
        ParseCase{"Plain", {"a", "b", "f"}, true, "", {"a", "b", "f"}, ""},
        ParseCase{"ManyFiles", {"a", "b", "f", "g", "h"}, true, "", {"a", "b", "f", "g", "h"}, ""},
        ParseCase{"LongOptions", {"--dry-run", "--keep-going", "--quiet", "a", "", "f"}, true, "nkq",
                  {"a", "", "f"}, ""},
        ParseCase{"ShortOptions", {"-n", "-k", "-q", "a", "b", "f"}, true, "nkq", {"a", "b", "f"}, ""},
        ParseCase{"CombinedShortOptions", {"-qn", "a", "b", "f"}, true, "nq", {"a", "b", "f"}, ""},
        ParseCase{"EmptySearch", {"", "b", "f"}, true, "", {"", "b", "f"}, ""},
        ParseCase{"DoubleDashEndsOptions", {"-n", "--", "-k", "-q", "-f"}, true, "n", {"-k", "-q", "-f"}, ""},
        // Options after the operands, as GNU tools take them, until "--".
        ParseCase{"OptionAfterTheOperands", {"a", "X", "e.txt", "-n"}, true, "n", {"a", "X", "e.txt"}, ""},
        ParseCase{"OptionsBetweenTheOperands", {"a", "-q", "X", "--dry-run", "e.txt", "-k", "g"}, true,
                  "nkq", {"a", "X", "e.txt", "g"}, ""},
        ParseCase{"BackupAfterTheOperands", {"a", "b", "f", "-b", ".orig"}, true, "", {"a", "b", "f"}, "", ".orig"},
        ParseCase{"DoubleDashAfterTheOperands", {"a", "b", "--", "-n", "f"}, true, "", {"a", "b", "-n", "f"}, ""},
        ParseCase{"UnknownOptionAfterTheOperands", {"a", "b", "f", "-x"}, false, "", {}, "unknown option '-x'"},
        ParseCase{"DashAloneIsAnOperand", {"-", "b", "f"}, true, "", {"-", "b", "f"}, ""},
        ParseCase{"Diff", {"--diff", "-q", "a", "b", "f"}, true, "dq", {"a", "b", "f"}, ""},
        ParseCase{"DiffHasNoShortForm", {"-d", "a", "b", "f"}, false, "", {}, "unknown option '-d'"},
        ParseCase{"Help", {"-h"}, true, "h", {}, ""},
        ParseCase{"HelpWithOthers", {"-n", "--help", "x"}, true, "nh", {}, ""},
        ParseCase{"Version", {"--version"}, true, "v", {}, ""},
        ParseCase{"Nothing", {}, false, "", {}, "missing SEARCH"},
        ParseCase{"OnlySearch", {"a"}, false, "", {}, "missing REPLACEMENT"},
        ParseCase{"NoFile", {"a", "b"}, false, "", {}, "missing FILE"},
        ParseCase{"NoFileAfterOptions", {"-n", "--", "a", "b"}, false, "", {}, "missing FILE"},
        ParseCase{"UnknownShort", {"-x", "a", "b", "f"}, false, "", {}, "unknown option '-x'"},
        ParseCase{"UnknownInGroup", {"-nz", "a", "b", "f"}, false, "", {}, "unknown option '-z'"},
        ParseCase{"UnknownLong", {"--force", "a", "b", "f"}, false, "", {}, "unknown option '--force'"},
        ParseCase{"ShortVIsVerboseNotVersion", {"-v", "a", "b", "f"}, true, "V", {"a", "b", "f"}, ""},
        ParseCase{"LongVerbose", {"--verbose", "-n", "a", "b", "f"}, true, "nV", {"a", "b", "f"}, ""},
        // A list file in place of SEARCH and REPLACEMENT: every operand is a FILE.
        ParseCase{"PairsWithEquals", {"--pairs=l.txt", "f", "g"}, true, "", {"", "", "f", "g"}, "", "", "l.txt"},
        ParseCase{"PairsNextArgument", {"--pairs", "l.txt", "-vb~", "f"}, true, "V", {"", "", "f"}, "", "~", "l.txt"},
        ParseCase{"PairsThenDoubleDash", {"--pairs=l", "--", "-f"}, true, "", {"", "", "-f"}, "", "", "l"},
        ParseCase{"PairsWithoutFile", {"--pairs=l.txt", "-n"}, false, "", {}, "missing FILE"},
        ParseCase{"EmptyPairs", {"--pairs=", "f"}, false, "", {}, "'--pairs' needs a FILE"},
        ParseCase{"PairsAtTheEnd", {"--pairs"}, false, "", {}, "'--pairs' needs a FILE"},
        // The backup's suffix: attached or the next argument, as getopt takes it.
        ParseCase{"BackupNextArgument", {"-b", ".bak", "a", "b", "f"}, true, "", {"a", "b", "f"}, "", ".bak"},
        ParseCase{"BackupAttached", {"-b.bak", "a", "b", "f"}, true, "", {"a", "b", "f"}, "", ".bak"},
        ParseCase{"BackupEndsAGroup", {"-nb~", "a", "b", "f"}, true, "n", {"a", "b", "f"}, "", "~"},
        ParseCase{"BackupTakesLettersAfterIt", {"-bn", "a", "b", "f"}, true, "", {"a", "b", "f"}, "", "n"},
        ParseCase{"BackupSuffixLikeAnOption", {"-b", "-n", "a", "b", "f"}, true, "", {"a", "b", "f"}, "", "-n"},
        ParseCase{"LongBackupWithEquals", {"--backup=.orig", "a", "b", "f"}, true, "", {"a", "b", "f"}, "", ".orig"},
        ParseCase{"LongBackupNextArgument", {"--backup", ".orig", "-q", "a", "b", "f"}, true, "q", {"a", "b", "f"}, "", ".orig"},
        ParseCase{"BackupAtTheEnd", {"-b"}, false, "", {}, "'-b' needs a SUFFIX"},
        ParseCase{"EmptyBackup", {"-b", "", "a", "b", "f"}, false, "", {}, "'-b' needs a SUFFIX"},
        ParseCase{"EmptyLongBackup", {"--backup=", "a", "b", "f"}, false, "", {}, "'--backup' needs a SUFFIX"},
        ParseCase{"LongBackupAtTheEnd", {"--backup"}, false, "", {}, "'--backup' needs a SUFFIX"},
        ParseCase{"NotBackupPrefix", {"--backups=x", "a", "b", "f"}, false, "", {}, "unknown option '--backups=x'"},
        ParseCase{"Keeps", {"a", "--keep-mtime", "b", "--keep-line-ends", "f"}, true, "LM", {"a", "b", "f"}, ""},
        ParseCase{"Durable", {"--durable", "a", "b", "f"}, true, "D", {"a", "b", "f"}, ""},
        ParseCase{"NotDurablePrefix", {"--durabl", "a", "b", "f"}, false, "", {}, "unknown option '--durabl'"},
        ParseCase{"EncodingSjis", {"--encoding=sjis", "a", "b", "f"}, true, "", {"a", "b", "f"}, "", "", "",
                  EncodingChoice::ShiftJis},
        ParseCase{"EncodingUtf8", {"a", "b", "f", "--encoding=utf-8"}, true, "", {"a", "b", "f"}, "", "", "",
                  EncodingChoice::Utf8},
        ParseCase{"EncodingAuto", {"--encoding=utf-8", "--encoding=auto", "a", "b", "f"}, true, "",
                  {"a", "b", "f"}, "", "", "", EncodingChoice::Auto},
        ParseCase{"EncodingUnknown", {"--encoding=utf8", "a", "b", "f"}, false, "", {},
                  "'--encoding' needs auto, sjis or utf-8"},
        ParseCase{"EncodingWithoutValue", {"--encoding", "auto", "a", "b", "f"}, false, "", {},
                  "'--encoding' needs auto, sjis or utf-8"}),
    [](const ::testing::TestParamInfo<ParseCase>& info) { return std::string(info.param.name); });

// Looks for each spelling as plain text in the usage, so entries such as "-b, --backup=SUFFIX"
// also fix the order, the comma and the word for the value. Rewording the usage means changing
// this list too. EXPECT lets one run report all the spellings that are missing.
TEST(Usage, NamesEveryOption) {
  const std::string usage = UsageText();
  for (const char* option : {"--dry-run", "--diff", "--keep-going", "--quiet", "--help", "--version", "-n",
                             "-k", "-q", "-h", "-b, --backup=SUFFIX", "SEARCH REPLACEMENT FILE...",
                             "--pairs=LIST", "-v, --verbose", "--encoding=auto|sjis|utf-8",
                             "--keep-line-ends", "--keep-mtime", "--durable"})
    EXPECT_NE(usage.find(option), std::string::npos) << option;
}

}  // namespace
