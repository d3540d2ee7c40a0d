// The command line of solmina-cli, as byte strings: options, and SEARCH,
// REPLACEMENT and one or more FILEs in that order. Options are ASCII and matched
// whole, so the arguments may be in any ASCII-compatible encoding.
#pragma once

#include <string>
#include <vector>

#include "charset/Encoding.h"

// The options that make the list of files (cli/CliFileArguments.h).
struct FileListOptions {
  bool recursive = false;  // -r, --recursive: a FILE that is a folder is walked
  std::vector<std::string> include;  // --include=MASKS, each as typed
  std::vector<std::string> exclude;  // --exclude=MASKS, each as typed
  bool hidden = false;     // --hidden: hidden and system files and folders too
  std::vector<std::string> filesFrom;  // each --files-from=FILE, in order: "-" is standard input
  bool nulSeparated = false;  // -0, --null: the list's paths end in NUL, not a line end
};

struct CommandLine {
  bool dryRun = false;     // -n, --dry-run
  bool diff = false;       // --diff: a dry run that prints a unified diff per changed file
  bool keepGoing = false;  // -k, --keep-going
  bool quiet = false;      // -q, --quiet
  bool verbose = false;    // -v, --verbose: the summary counts each pair of a list
  bool help = false;       // -h, --help
  bool version = false;    // --version
  std::string backupSuffix;  // -b SUFFIX, --backup=SUFFIX: never empty when given
  EncodingChoice encoding = EncodingChoice::Auto;  // --encoding=auto|sjis|utf-8
  bool keepLineEnds = false;  // --keep-line-ends
  bool keepMtime = false;     // --keep-mtime
  bool regex = false;         // -E, --regex: SEARCH (or each of the list's) is a regular expression
  bool durable = false;       // --durable
  std::string pairsFile;   // --pairs=FILE, --pairs FILE: a list file in place of SEARCH and REPLACEMENT ("-": standard input)
  std::string search;      // as typed: escapes are decoded by the run
  std::string replacement;
  std::vector<std::string> files;
  FileListOptions fileList;  // folders and lists of files
};

struct ParsedCommandLine {
  bool ok = false;
  CommandLine line;
  std::string error;  // when not ok: what is wrong, for a usage message
};

// Parses the arguments after the program's name. Options may stand before,
// between and after the operands, as GNU tools take them, until "--": every
// argument after it is an operand, so SEARCH and the files may start with
// '-' after "--" ("-" alone is always an operand). Short options combine
// ("-nq"). The backup's SUFFIX follows -b in the same argument ("-b.bak",
// "-nb.bak") or is the next one ("-b .bak"), and follows --backup after '='
// or as the next argument, as getopt takes them; it must not be empty; the
// list file of --pairs is given the same ways. With --pairs every operand
// is a FILE. With -h or --version nothing else is required. With
// --files-from the FILE operands may be left out. --include, --exclude and
// --files-from take their value like --pairs, and may be repeated (each
// list of files is read, in order). "-" as the FILE of --pairs or
// --files-from is standard input, which only one of them may take.
ParsedCommandLine ParseCommandLine(const std::vector<std::string>& args);

// The usage text printed by --help (ends with a line break).
std::string UsageText();
