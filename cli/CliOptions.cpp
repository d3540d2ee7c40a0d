// Option parsing by hand: a dozen flags and a few options with a value do not
// need a library.
#include "cli/CliOptions.h"

#include <algorithm>
#include <iterator>
#include <utility>

namespace {

// Sets the flag that a long option names; false when there is none.
bool TakeLongOption(const std::string& name, CommandLine& line) {
  // Names match whole: neither a shortened name nor one with a value is taken, so --quiet=1 ends
  // up as an unknown option. The flags are only ever set, so giving one twice changes nothing.
  if (name == "--dry-run") line.dryRun = true;
  else if (name == "--diff") line.diff = true;
  else if (name == "--keep-going") line.keepGoing = true;
  else if (name == "--quiet") line.quiet = true;
  else if (name == "--verbose") line.verbose = true;
  else if (name == "--help") line.help = true;
  else if (name == "--version") line.version = true;
  else if (name == "--keep-line-ends") line.keepLineEnds = true;
  else if (name == "--keep-mtime") line.keepMtime = true;
  else if (name == "--regex") line.regex = true;
  else if (name == "--durable") line.durable = true;
  else return false;
  return true;
}

// Takes --encoding=auto|sjis|utf-8 (its value after '=' only): true when
// arg is that option, *error then set when its value is none of the three.
bool TakeEncodingOption(const std::string& arg, CommandLine& line, std::string* error) {
  static const std::string kName = "--encoding=";
  // The bare --encoding is claimed too, so that it gets the message below instead of being called
  // unknown; something like --encodings matches neither test and goes on to TakeLongOption.
  if (arg.compare(0, kName.size(), kName) != 0 && arg != "--encoding") return false;
  // Both --encoding and --encoding= give an empty value here and end in the error. The next
  // argument is not looked at, so --encoding utf-8 fails as well.
  const std::string value = arg.size() > kName.size() ? arg.substr(kName.size()) : std::string();
  if (value == "auto") line.encoding = EncodingChoice::Auto;
  else if (value == "sjis") line.encoding = EncodingChoice::ShiftJis;
  else if (value == "utf-8") line.encoding = EncodingChoice::Utf8;
  else *error = "option '--encoding' needs auto, sjis or utf-8 after '='";
  return true;
}

// Sets the flag of one short option letter; false when there is none.
bool TakeShortOption(char letter, CommandLine& line) {
  // The letter b is not among these because it takes a value: ParseCommandLine handles it before
  // it asks for a flag.
  switch (letter) {
    case 'n': line.dryRun = true; return true;
    case 'k': line.keepGoing = true; return true;
    case 'q': line.quiet = true; return true;
    case 'v': line.verbose = true; return true;
    case 'h': line.help = true; return true;
    case 'r': line.fileList.recursive = true; return true;
    case 'E': line.regex = true; return true;
    case '0': line.fileList.nulSeparated = true; return true;
    default: return false;
  }
}

// Starts from a fresh result, so whatever was parsed before the problem is dropped and the caller
// gets the message alone.
ParsedCommandLine Failure(std::string error) {
  ParsedCommandLine parsed;
  parsed.error = std::move(error);
  return parsed;
}

// The SUFFIX of a backup option (or the FILE of --pairs): inline when the option's argument holds
// it, else the next argument (i then moves past it). False when it is
// missing or empty.
bool TakeSuffix(const std::string& inline_, bool hasInline, const std::vector<std::string>& args,
                std::size_t& i, std::string& suffix) {
  // hasInline decides, not whether inline_ is empty: --backup= has a value, the empty one, and
  // fails at the end instead of taking the next argument.
  if (hasInline) {
    suffix = inline_;
  } else {
    if (i + 1 >= args.size()) return false;
    // Taken whatever it looks like: in --backup -n the suffix is -n and no dry run is set, and a
    // -- here does not end the options. Moving i keeps the caller's loop from reading the value
    // again as an operand.
    suffix = args[++i];
  }
  return !suffix.empty();
}

constexpr const char kNeedsSuffix[] = "needs a SUFFIX that is not empty";

// Takes arg (at args[i]) when it is an option of the file list: true with
// error empty when taken (i moved past a value given apart), true with
// error set when it is one but its value is missing, false when it is none.
bool TakeFileListOption(const std::vector<std::string>& args, std::size_t& i, FileListOptions& options,
                        std::string& error) {
  // Refers to the option itself, and still does after TakeSuffix has moved i on to the value.
  const std::string& arg = args[i];
  // The assignment's value is true, so this sets the flag and reports the option as taken in one
  // step.
  if (arg == "--recursive") return options.recursive = true;
  if (arg == "--hidden") return options.hidden = true;
  if (arg == "--null") return options.nulSeparated = true;
  for (const char* name : {"--include", "--exclude", "--files-from"}) {
    const std::string option = name;
    // Takes the exact name, or the name with = at the start of arg; rfind from position 0 can
    // match nowhere else. --includes fits none of the three names and is left to the caller.
    if (arg != option && arg.rfind(option + "=", 0) != 0) continue;
    const bool hasInline = arg.size() > option.size();
    std::string value;
    // For --include=*.txt, option.size() is 9 and the value starts at 10. With the bare name the
    // cut starts at the end of arg, which substr allows, and gives an empty string that TakeSuffix
    // does not use.
    if (!TakeSuffix(arg.substr(hasInline ? option.size() + 1 : option.size()), hasInline, args, i, value)) {
      error = "option '" + option + "' needs " + (option == "--files-from" ? "a FILE" : "MASKS");
      return true;
    }
    // Repeats add up in the order given, unlike --backup and --pairs, where the last one wins.
    if (option == "--include") options.include.push_back(value);
    else if (option == "--exclude") options.exclude.push_back(value);
    else options.filesFrom.push_back(value);
    return true;
  }
  return false;
}

}  // namespace

// One pass over args sorts them into options and operands. What the operands mean is settled only
// after it, since --pairs and --files-from change how many are needed and may stand behind them.
// The first bad option ends the parse. The helpers share i and move it past a value given as the
// next argument.
ParsedCommandLine ParseCommandLine(const std::vector<std::string>& args) {
  ParsedCommandLine parsed;
  CommandLine& line = parsed.line;
  std::vector<std::string> operands;
  for (std::size_t i = 0; i < args.size(); ++i) {
    const std::string& arg = args[i];
    // The rest is copied unread, so a SEARCH such as -n can be given after it; a second -- is an
    // operand as well.
    if (arg == "--") {  // everything after it is an operand
      operands.insert(operands.end(), args.begin() + static_cast<std::ptrdiff_t>(i + 1), args.end());
      break;
    }
    // The size test makes operands of a lone - and of the empty string (an empty SEARCH is
    // allowed), and it guards arg[0] here and arg[1] below.
    if (arg.size() < 2 || arg[0] != '-') {  // an operand, wherever it stands
      operands.push_back(arg);
      continue;
    }
    std::string fileListError;
    // Asked before the split into long and short options: it knows long names only, while -r and
    // -0 reach the same fields through TakeShortOption.
    if (TakeFileListOption(args, i, line.fileList, fileListError)) {
      if (!fileListError.empty()) return Failure(fileListError);
      continue;
    }
    if (arg[1] == '-') {
      if (arg == "--backup" || arg.rfind("--backup=", 0) == 0) {
        // 8 is the length of --backup and 9 the length with its =, so --backup=.bak gives .bak.
        const bool hasInline = arg.size() > 8;
        if (!TakeSuffix(arg.substr(hasInline ? 9 : 8), hasInline, args, i, line.backupSuffix))
          return Failure(std::string("option '--backup' ") + kNeedsSuffix);
        continue;
      }
      if (arg == "--pairs" || arg.rfind("--pairs=", 0) == 0) {
        const bool hasInline = arg.size() > 7;
        if (!TakeSuffix(arg.substr(hasInline ? 8 : 7), hasInline, args, i, line.pairsFile))
          return Failure("option '--pairs' needs a FILE");
        continue;
      }
      std::string encodingError;
      if (TakeEncodingOption(arg, line, &encodingError)) {
        if (!encodingError.empty()) return Failure(encodingError);
        continue;
      }
      if (!TakeLongOption(arg, line)) return Failure("unknown option '" + arg + "'");
      continue;
    }
    // Letters may share one dash: -nk sets both flags. b takes the rest of the argument, so
    // -nb.bak is a dry run with the suffix .bak, while -bn has the suffix n and no dry run.
    for (std::size_t k = 1; k < arg.size(); ++k) {
      if (arg[k] == 'b') {
        const bool hasInline = k + 1 < arg.size();
        if (!TakeSuffix(arg.substr(k + 1), hasInline, args, i, line.backupSuffix))
          return Failure(std::string("option '-b' ") + kNeedsSuffix);
        break;
      }
      if (!TakeShortOption(arg[k], line))
        return Failure(std::string("unknown option '-") + arg[k] + "'");
    }
  }
  // Help and version need no operands, so they are settled before these are counted. The loop has
  // run to its end by now: an unknown option still fails, even one after --help.
  if (line.help || line.version) {
    parsed.ok = true;
    return parsed;
  }
  const std::vector<std::string>& lists = line.fileList.filesFrom;
  // Standard input can be read through only once. Each - among the lists counts, and so does one
  // for --pairs: --files-from=- with --pairs=- makes 2 and fails, as does --files-from=- given
  // twice.
  if (std::count(lists.begin(), lists.end(), "-") + (line.pairsFile == "-" ? 1 : 0) > 1)
    return Failure("only one list can come from standard input ('-')");
  const bool listed = !lists.empty();  // files may all come from the lists
  // An empty pairsFile means that --pairs was not given, as TakeSuffix refuses an empty value.
  // With --pairs there is no SEARCH or REPLACEMENT, and the operands are all files.
  if (!line.pairsFile.empty()) {
    if (operands.empty() && !listed) return Failure("missing FILE");
    line.files = std::move(operands);
    parsed.ok = true;
    return parsed;
  }
  if (operands.size() == 0) return Failure("missing SEARCH, REPLACEMENT and FILE");
  if (operands.size() == 1) return Failure("missing REPLACEMENT and FILE");
  // With a list, two operands are enough; past this line operands[0] and operands[1] exist.
  if (operands.size() == 2 && !listed) return Failure("missing FILE");
  line.search = std::move(operands[0]);
  line.replacement = std::move(operands[1]);
  // With exactly two operands the range is empty and so is files; the lists then supply the names.
  line.files.assign(std::make_move_iterator(operands.begin() + 2),
                    std::make_move_iterator(operands.end()));
  parsed.ok = true;
  return parsed;
}

// The text repeats facts kept elsewhere and has to change with them: the option names and
// --encoding values parsed above, and the default *.txt, which is kDefaultIncludeMasks in
// cli/CliFileArguments.h.
std::string UsageText() {
  // Adjacent literals join into one string. A doubled backslash prints as one, so \\n shows the
  // two characters that the user types, while a single \n ends a line of the help.
  return "Usage: solmina-cli [OPTIONS] [--] SEARCH REPLACEMENT FILE...\n"
         "   or: solmina-cli [OPTIONS] --pairs=LIST [--] FILE...\n"
         "Replaces every SEARCH by REPLACEMENT in each text FILE, in order, each in\n"
         "its own encoding, and rewrites each file in place with CR LF line ends. A\n"
         "match begins only at a character start: the second byte of a two-byte\n"
         "character is never taken for a character of its own. In SEARCH and\n"
         "REPLACEMENT, \\n stands for a line break, \\t for a tab and \\\\ for a\n"
         "backslash. An empty SEARCH only normalises line ends. A file that holds a\n"
         "NUL byte is left as it is.\n"
         "\n"
         "A file that starts with a byte order mark is UTF-8 or UTF-16 (the mark is\n"
         "kept); one whose bytes 0x80 and above all form UTF-8 characters is UTF-8;\n"
         "any other is Shift-JIS. A Shift-JIS file cannot take a character that\n"
         "Shift-JIS cannot hold: a pair whose SEARCH holds one is left out for it,\n"
         "and where a pair whose REPLACEMENT holds one matches, the file is named and\n"
         "left as it is. With --encoding=sjis\n"
         "every file is Shift-JIS (a file that looks like UTF-8 is named in a\n"
         "warning); with --encoding=utf-8 every file is UTF-8.\n"
         "\n"
         "A LIST file holds one pair a line: the search, a tab, the replacement (with\n"
         "the same escapes; lines starting with # and empty lines are skipped), in\n"
         "UTF-8 or Shift-JIS. All pairs are applied in one pass: at each place the\n"
         "longest search that matches wins, and no replacement is searched again, so\n"
         "A to B and B to A swap A and B. A bad line is named and nothing is run.\n"
         "\n"
         "With -E, SEARCH is a regular expression (Perl's syntax, on characters in\n"
         "every encoding: ^ and $ at each line, . never a line end unless (?s), \\n a\n"
         "line end) and REPLACEMENT may name its groups: $0 or $& the match, $1..$99,\n"
         "${n}, ${name}, \\1..\\9, $$ a dollar, \\U \\L \\E \\u \\l for case; nothing\n"
         "is decoded before the pattern. A bad pattern is named and nothing is run; a\n"
         "file the pattern is too costly for is named and left as it is.\n"
         "\n"
         "  -b, --backup=SUFFIX\n"
         "                    before a file is rewritten, save its bytes as they were\n"
         "                    to FILE plus SUFFIX (replacing an older one); a file\n"
         "                    that would not change gets none\n"
         "      --encoding=auto|sjis|utf-8\n"
         "                    what the files are read as: each as its bytes tell\n"
         "                    (auto, the default), or every one as Shift-JIS or UTF-8\n"
         "      --durable     write so that a power loss too leaves each file whole:\n"
         "                    what puts a file back, and the file, are flushed to the\n"
         "                    disk at the points that need it (slower on a disk)\n"
         "  -n, --dry-run     write nothing; report what would change\n"
         "  -E, --regex       SEARCH, or each search of LIST, is a regular expression\n"
         "      --diff        write nothing; print a unified diff of the text of each\n"
         "                    file that would change, then the summary (-q: the diffs)\n"
         "  -k, --keep-going  go on after a file that fails (and exit 1 at the end)\n"
         "      --keep-line-ends\n"
         "                    change nothing but the matched text: every line end\n"
         "                    stays as it is, and so does the text after a 0x1A; \\n\n"
         "                    in SEARCH matches CR LF or LF, in REPLACEMENT it is the\n"
         "                    file's own line end (its first line's; CR LF if none)\n"
         "      --keep-mtime  a rewritten file keeps its modification time\n"
         "  -q, --quiet       no line per file and no summary; errors only\n"
         "      --pairs=LIST  apply the pairs of the file LIST in place of SEARCH and\n"
         "                    REPLACEMENT (- is standard input)\n"
         "  -v, --verbose     with --pairs, the summary counts the replacements of\n"
         "                    each pair\n"
         "  -r, --recursive   a FILE that is a folder is searched for files, its\n"
         "                    subfolders too (without it a folder fails as a file)\n"
         "      --include=MASKS  the folders' files to take, e.g. '*.txt;*.csv'\n"
         "                    (* any characters, ? one; default *.txt); repeatable\n"
         "      --exclude=MASKS  names to leave out, files and folders; a mask that\n"
         "                    ends in / names folders only ('old/;*.bak'); repeatable\n"
         "      --hidden      take hidden files and folders too (names starting with\n"
         "                    a dot; on Windows also the hidden and system ones)\n"
         "      --files-from=FILE  the FILEs one a line in FILE (- is standard\n"
         "                    input), after those named on the command line;\n"
         "                    repeatable, each list in turn\n"
         "  -0, --null        the --files-from list is NUL-separated\n"
         "  -h, --help        show this help\n"
         "      --version     show the version\n"
         "\n"
         "Exit status: 0 when every file was done, 1 when a file failed, 2 for bad\n"
         "usage or a character that Shift-JIS cannot hold (then no file is touched).\n";
}
