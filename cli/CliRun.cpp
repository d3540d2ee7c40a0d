// The tool's run: everything is converted and checked before the first file
// is opened, so a refusal touches nothing.
#include "cli/CliRun.h"

#include <iostream>
#include <string>
#include <unordered_map>
#include <utility>

#include "charset/Unicode.h"
#include "replace/ChangedLines.h"
#include "textfile/TextRules.h"
#include "textfile/FileRead.h"
#include "replace/PairListFile.h"
#include "cli/CliFileArguments.h"
#include "cli/ListInput.h"
#include "cli/HeldText.h"
#include "cli/CliReport.h"
#include "cli/CliOptions.h"
#include "replace/ReplaceRun.h"
#include "replace/RewriteJournal.h"
#include "replace/RunPairs.h"
#include "cli/CommandLineText.h"
#include "SolminaVersion.h"
#include "cli/UnifiedDiff.h"

namespace {

constexpr int kManyFiles = 20;  // from here on a terminal gets a progress line

class PathList : public FileList {
 public:
  explicit PathList(std::vector<std::string> paths) : paths_(std::move(paths)) {}
  int Count() const override { return static_cast<int>(paths_.size()); }
  std::string Entry(int index) const override { return paths_[static_cast<std::size_t>(index)]; }

 private:
  std::vector<std::string> paths_;
};

// Prints what the run reports, as it reports it: a line per file (or, with
// --diff, the diff of each file whose text would change), the encoding
// warning, failures, and the progress line.
class ConsoleSink : public RunSink {
 public:
  ConsoleSink(std::ostream& out, std::ostream& err, const CommandLine& line, int progressTotal,
              const PairSet* diffPairs, fileio::FileSystem& files,
              const std::function<bool()>& stopRequested)
      : out_(out),
        err_(err),
        dryRun_(line.dryRun || line.diff),
        encoding_(line.encoding),
        quiet_(line.quiet),
        progressTotal_(progressTotal),
        diffPairs_(diffPairs),
        files_(files),
        stopRequested_(stopRequested) {}

  bool StopRequested() override { return stopRequested_ && stopRequested_(); }
  // A dry run (-n, --diff) is stopped within a file too: it has nothing to finish.
  bool StopRequestedWithinFile() override { return StopRequested(); }

  // With --diff, the diff of a file whose text would change is made here,
  // where a stop can still leave the file, lines converted for the
  // terminal and all; FileDone writes it out whole.
  bool Examine(const FileReport& report, WorkStop& stop) override {
    diffText_.Clear();
    if (!diffPairs_ || !report.notes.textChanged) return true;
    return MakeDiff(report.path, diffedBefore_[report.path], report.encoding, stop);
  }

  void FileDone(const FileReport& report) override {
    if (report.notes.looksLikeUtf8 && report.encoding == FileEncoding::ShiftJis && !quiet_) {
      ClearProgress();
      err_ << EncodingWarningLine(report) << std::flush;
    }
    if (diffPairs_) {
      ++diffedBefore_[report.path];
      if (!diffText_.Empty()) {
        diffText_.WriteTo(out_);
        out_ << std::flush;
      }
    } else if (!quiet_) {
      out_ << FileLine(report, dryRun_) << std::flush;
    }
    Step();
  }
  void FileFailed(const RunFailure& failure) override {
    ClearProgress();
    err_ << FailureLine(failure) << std::flush;
    Step();
  }
  void ClearProgress() {
    if (progressShown_) err_ << '\r' << std::string(progressWidth_, ' ') << '\r' << std::flush;
    progressShown_ = false;
  }

 private:
  void Step() {
    ++reached_;
    if (progressTotal_ == 0) return;
    const std::string line =
        "solmina-cli: " + std::to_string(reached_) + "/" + std::to_string(progressTotal_) + " files";
    err_ << '\r' << line << std::flush;
    progressWidth_ = line.size();
    progressShown_ = true;
  }

  // The file is read again (nothing is written), as the entry meets it
  // after rewritesBefore earlier entries of its path: its text, the run's
  // matcher and the lines that change make the diff, written into
  // diffText_. False when stop said stop; a file that cannot be read again
  // gets no diff.
  // A UTF-8 file's text is diffed as it is, without its mark; a UTF-16
  // file's is turned into UTF-8 first (its text rules are the same on
  // characters), as it is now, whatever entries before left it. Both go to
  // the terminal from UTF-8.
  bool MakeDiff(const std::string& path, int rewritesBefore, FileEncoding encoding, WorkStop& stop) {
    const Matcher* matcher = ShownTextMatcher(*diffPairs_, encoding);
    if (!matcher) return true;
    UnifiedDiff diff;
    const LineToOutput shiftJisLines = [this](const char* bytes, std::size_t n) { return terminal_.Convert(bytes, n); };
    const LineToOutput utf8Lines = [this](const char* bytes, std::size_t n) { return terminal_.ConvertUtf8(bytes, n); };
    auto write = [&](const LineToOutput& toOutput, const std::string& encodingName) {
      std::ostream into(&diffText_);
      return diff.Write(into, path, toOutput, encodingName, &stop);
    };
    if (IsUtf16(encoding)) {
      std::string text;
      const PreviewRead status = ReadUtf16AsUtf8Text(files_, path.c_str(), encoding, text, &stop);
      if (status == PreviewRead::Stopped) return false;
      if (status != PreviewRead::Read) return true;
      return diff.Make(text.data(), text.size(), *matcher, &stop) &&
             write(utf8Lines, EncodingName(encoding));
    }
    TextFileContents read;
    const PreviewRead status =
        ReadAsEntryMeetsIt(files_, path.c_str(), *diffPairs_, rewritesBefore, read, encoding_, &stop);
    if (status == PreviewRead::Stopped) return false;
    if (status != PreviewRead::Read) return true;
    const std::size_t mark = MarkLength(encoding);
    const std::size_t length = static_cast<std::size_t>(read.length);
    if (!diff.Make(read.text.get() + mark, length - mark, *matcher, &stop)) return false;
    return encoding == FileEncoding::ShiftJis ? write(shiftJisLines, std::string())
                                              : write(utf8Lines, EncodingName(encoding));
  }

  std::ostream& out_;
  std::ostream& err_;
  const bool dryRun_;
  const EncodingChoice encoding_;  // what the run reads each file as
  const bool quiet_;
  const int progressTotal_;  // 0: no progress line
  const PairSet* const diffPairs_;  // with --diff
  fileio::FileSystem& files_;               // the run's, for the diff's read
  const std::function<bool()>& stopRequested_;
  std::unordered_map<std::string, int> diffedBefore_;  // entries of each path dealt with
  HeldText diffText_;  // the diff of the file in hand, made by Examine for FileDone
  TerminalText terminal_;
  int reached_ = 0;
  bool progressShown_ = false;
  std::size_t progressWidth_ = 0;
};

// Converts one argument for the run, or prints why not. The bytes are moved
// out of the conversion: no copy per listed file.
bool Convert(Conversion conversion, const std::string& role, std::string& bytes,
             std::ostream& err) {
  if (!conversion.ok) {
    err << UnconvertibleLine(role, conversion.problem);
    return false;
  }
  bytes = std::move(conversion.bytes);
  return true;
}

// Converts SEARCH and REPLACEMENT: to Shift-JIS when every file is read
// as Shift-JIS (a character it cannot hold is refused, as always); else to
// any character, in UTF-8 or, where the arguments are Shift-JIS bytes,
// as those (shiftJis tells which).
bool ConvertPair(const CommandLine& line, std::string& search, std::string& replacement,
                 bool& shiftJis, std::ostream& err) {
  if (line.encoding == EncodingChoice::ShiftJis) {
    shiftJis = true;
    return Convert(ArgumentToShiftJis(line.search), "SEARCH", search, err) &&
           Convert(ArgumentToShiftJis(line.replacement), "REPLACEMENT", replacement, err);
  }
  return Convert(ArgumentToUnicode(line.search, &shiftJis), "SEARCH", search, err) &&
         Convert(ArgumentToUnicode(line.replacement, &shiftJis), "REPLACEMENT", replacement, err);
}

// The pairs of the list file at path ("-": all of in), or prints why not
// and returns false.
// For a run that reads every file as Shift-JIS they are code page 932, a
// character it cannot hold refused as in SEARCH; else those of a UTF-8
// list are UTF-8 (*unicode set), any character allowed, and those of a
// Shift-JIS list its bytes, as Shift-JIS arguments are taken.
// With patterns the fields are taken as written, in UTF-8.
bool ReadPairList(const std::string& path, const std::string& shown, bool shiftJisOnly, bool patterns,
                  fileio::FileSystem& files, std::istream& in, std::vector<ReplacePair>& pairs,
                  std::vector<std::size_t>& lines, bool& unicode, std::ostream& err) {
  std::string bytes, why;
  if (!ReadListInput(path, files, in, bytes, why)) {
    err << "solmina-cli: " << shown << ": cannot read the list: " << why << "; no file was touched\n";
    return false;
  }
  const PairListRead read = ParsePairList(bytes, patterns       ? PairListForm::Patterns
                                                 : shiftJisOnly ? PairListForm::ShiftJis
                                                                : PairListForm::AsRead);
  if (!read.ok) {
    err << "solmina-cli: " << shown << ": " << PairListProblemText(read) << "; no file was touched\n";
    return false;
  }
  pairs = read.pairs;
  lines = read.lines;
  unicode = read.unicode;
  return true;
}

// The run as RunCli describes it, but for the stop's message; stopPoint is
// set once the run over the files has begun on a file.
int RunSteps(const std::vector<std::string>& args, std::ostream& out, std::ostream& err, bool errIsTerminal,
             const CliStops& stops, std::istream& in, StopPoint& stopPoint) {
  const std::function<bool()>& stopRequested = stops.requested;
  // A run stopped part way (killed, crashed, the power gone) left its file
  // in hand: brought back at every start, before anything else.
  const std::string journalFolder = JournalFolder();
  for (const RecoveryNote& note : RecoverInterruptedRewrites(fileio::SystemFileSystem(), journalFolder))
    err << RecoveryLine(note);
  const ParsedCommandLine parsed = ParseCommandLine(args);
  if (!parsed.ok) {
    err << "solmina-cli: " << parsed.error << "\n"
        << "Try 'solmina-cli --help' for more information.\n";
    return kExitUsage;
  }
  const CommandLine& line = parsed.line;
  if (line.help) {
    out << UsageText();
    return kExitDone;
  }
  if (line.version) {
    out << "solmina-cli " SOLMINA_VERSION "\n";
    return kExitDone;
  }

  std::string search, replacement, pairsPath;
  std::vector<std::string> paths(line.files.size());
  const bool list = !line.pairsFile.empty();
  bool typedShiftJis = true;  // the pair's bytes are Shift-JIS (else UTF-8)
  bool converted = !list                   ? ConvertPair(line, search, replacement, typedShiftJis, err)
                   : line.pairsFile == "-" ? (pairsPath = "-", true)
                                           : Convert(PathArgument(line.pairsFile), "LIST", pairsPath, err);
  std::string backupSuffix;
  if (converted && !line.backupSuffix.empty())
    converted = Convert(PathArgument(line.backupSuffix), "SUFFIX", backupSuffix, err);
  for (std::size_t i = 0; converted && i < paths.size(); ++i)
    converted = Convert(PathArgument(line.files[i]), "FILE " + std::to_string(i + 1), paths[i], err);
  std::vector<std::string> filesFromPaths = line.fileList.filesFrom;
  for (std::size_t i = 0; converted && i < filesFromPaths.size(); ++i)
    if (filesFromPaths[i] != "-")
      converted = Convert(PathArgument(line.fileList.filesFrom[i]), "FILE of --files-from", filesFromPaths[i], err);
  if (!converted) return kExitUsage;
  // The text form holds no CR, so such a search could never match: most
  // likely it was read from a line of a CR LF file, its CR included.
  if (SearchProblem(search) == PairListProblem::CrInSearch) {
    err << "solmina-cli: the search holds a CR; was it read from a CR LF file?"
           " No file was touched.\n";
    return kExitUsage;
  }
  fileio::FileSystem& fileSystem = fileio::SystemFileSystem();
  std::vector<ReplacePair> pairs;
  std::vector<std::size_t> listLines;  // the line of each pair in the list
  bool listUnicode = false;  // the list's pairs are UTF-8 (else code page 932)
  if (list && !ReadPairList(pairsPath, line.pairsFile, line.encoding == EncodingChoice::ShiftJis, line.regex,
                            fileSystem, in, pairs, listLines, listUnicode, err))
    return kExitUsage;
  if (!ReadFileLists(line.fileList, filesFromPaths, fileSystem, in, err, paths)) return kExitUsage;
  // The lists are in: from here on a stop waits for the run to look at it.
  if (stops.heldFromHere) stops.heldFromHere();

  GatheredFiles gathered = GatherFiles(line.fileList, std::move(paths), fileSystem, err, stopRequested);
  // Stopped during a walk, or before the first file: nothing is opened.
  if (gathered.stopped || (stopRequested && stopRequested())) return kExitFileFailed;
  const PathList files(std::move(gathered.paths));
  const bool showProgress = errIsTerminal && !line.quiet && files.Count() >= kManyFiles;
  const int progressTotal = showProgress ? files.Count() : 0;
  HeldPairs held;
  held.list = list;
  held.listPairs = std::move(pairs);
  held.search = std::move(search);
  held.replacement = std::move(replacement);
  held.shiftJis = list ? !listUnicode : typedShiftJis;
  held.patterns = line.regex;
  const PairSet pairSet = RunPairs(std::move(held));
  if (const PatternFault* fault = pairSet.Refusal()) {
    err << "solmina-cli: " << PatternFaultText(*fault, list, listLines) << "; no file was touched\n";
    return kExitUsage;
  }
  ConsoleSink sink(out, err, line, progressTotal, line.diff ? &pairSet : nullptr, fileSystem,
                   stopRequested);
  RunOptions options(fileSystem);
  options.dryRun = line.dryRun || line.diff;
  options.keepGoing = line.keepGoing;
  options.backupSuffix = backupSuffix;
  options.encodingNote = !line.quiet;  // the warning is not shown with -q
  options.encoding = line.encoding;
  options.keepLineEnds = line.keepLineEnds;
  options.keepModificationTime = line.keepMtime;
  RunJournal journal(fileSystem, options.dryRun ? std::string() : NewJournalPath(journalFolder), line.durable);
  if (!options.dryRun) options.journal = &journal;
  const RunTotals totals = RunReplace(files, pairSet, sink, options);
  if (totals.filesDone + totals.filesFailed > 0 || totals.stopped)
    stopPoint = options.dryRun ? StopPoint::InADryRun : StopPoint::AfterAFile;
  sink.ClearProgress();
  if (!line.quiet) out << SummaryLine(totals, files.Count(), options.dryRun) << std::flush;
  if (!line.quiet && line.verbose) {
    const TerminalText terminal;
    const bool utf8 = pairSet.PairsAreUtf8();
    out << PairCountLines(totals, pairSet.Pairs(), utf8, [&terminal, utf8](const std::string& bytes) {
      return utf8 ? terminal.ConvertUtf8(bytes.data(), bytes.size()) : terminal.Convert(bytes.data(), bytes.size());
    }, pairSet.IsPatterns()) << std::flush;
  }
  return totals.filesFailed > 0 || gathered.incomplete ? kExitFileFailed : kExitDone;
}

}  // namespace

int RunCli(const std::vector<std::string>& args, std::ostream& out, std::ostream& err, bool errIsTerminal,
           const CliStops& stops, std::istream* in) {
  StopPoint stopPoint = StopPoint::BeforeAnyFile;
  const int status = RunSteps(args, out, err, errIsTerminal, stops, in ? *in : std::cin, stopPoint);
  if (stops.requested && stops.requested() && stops.name) err << StopLine(stops.name(), stopPoint);
  return status;
}
