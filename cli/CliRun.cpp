// The tool's run: everything is converted and checked before the first file
// is opened, so a refusal touches nothing.
#include "cli/CliRun.h"

#include <iostream>
#include <string>
#include <unordered_map>
#include <utility>

#include "replace/ChangedLines.h"
#include "textfile/FileRead.h"
#include "replace/PairListFile.h"
#include "cli/CliFileArguments.h"
#include "cli/CliReport.h"
#include "cli/CliOptions.h"
#include "replace/ReplaceRun.h"
#include "cli/ShiftJis.h"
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
              const Replacer* diffReplacer, fileio::FileSystem& files,
              const std::function<bool()>& stopRequested)
      : out_(out),
        err_(err),
        dryRun_(line.dryRun || line.diff),
        quiet_(line.quiet),
        progressTotal_(progressTotal),
        diffReplacer_(diffReplacer),
        files_(files),
        stopRequested_(stopRequested) {}

  bool StopRequested() override { return stopRequested_ && stopRequested_(); }

  void FileDone(const FileReport& report) override {
    if (report.notes.looksLikeUtf8 && !quiet_) {
      ClearProgress();
      err_ << EncodingWarningLine(report) << std::flush;
    }
    if (diffReplacer_) {
      const int rewritesBefore = diffedBefore_[report.path]++;
      if (report.notes.textChanged) WriteDiff(report.path, rewritesBefore);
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
  // replacer and the lines that change make the diff.
  void WriteDiff(const std::string& path, int rewritesBefore) {
    TextFileContents read;
    if (ReadAsEntryMeetsIt(files_, path.c_str(), *diffReplacer_, rewritesBefore, read) != PreviewRead::Read)
      return;
    WriteUnifiedDiff(out_, path, read.text.get(), static_cast<std::size_t>(read.length), *diffReplacer_,
                     [this](const char* bytes, std::size_t n) { return terminal_.Convert(bytes, n); });
    out_ << std::flush;
  }

  std::ostream& out_;
  std::ostream& err_;
  const bool dryRun_;
  const bool quiet_;
  const int progressTotal_;  // 0: no progress line
  const Replacer* const diffReplacer_;  // with --diff
  fileio::FileSystem& files_;               // the run's, for the diff's read
  const std::function<bool()>& stopRequested_;
  std::unordered_map<std::string, int> diffedBefore_;  // entries of each path dealt with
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

// The pairs of the list file at path (Shift-JIS, as the run opens files), or
// prints why not and returns false.
bool ReadPairList(const std::string& path, const std::string& shown, std::vector<ReplacePair>& pairs,
                  std::ostream& err) {
  FileBuffer buffer;
  std::size_t size = 0;
  if (ReadWholeFile(fileio::SystemFileSystem(), path.c_str(), buffer, &size) != TextReadStatus::Ok) {
    err << "solmina-cli: " << shown << ": cannot read the list; no file was touched\n";
    return false;
  }
  const PairListRead read = ParsePairList(
      std::string(buffer.Data(), size),
      [](const std::string& utf8, std::string& shiftJis, std::string& problem) {
        Conversion conversion = Utf8ToShiftJis(utf8);
        shiftJis = std::move(conversion.bytes);
        problem = std::move(conversion.problem);
        return conversion.ok;
      });
  if (!read.ok) {
    err << "solmina-cli: " << shown << ": " << PairListProblemText(read) << "; no file was touched\n";
    return false;
  }
  pairs = read.pairs;
  return true;
}

}  // namespace

int RunCli(const std::vector<std::string>& args, std::ostream& out, std::ostream& err,
           bool errIsTerminal, const std::function<bool()>& stopRequested, std::istream* in) {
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
  bool converted = list ? Convert(PathArgument(line.pairsFile), "LIST", pairsPath, err)
                        : Convert(ArgumentToShiftJis(line.search), "SEARCH", search, err) &&
                              Convert(ArgumentToShiftJis(line.replacement), "REPLACEMENT", replacement, err);
  std::string backupSuffix;
  if (converted && !line.backupSuffix.empty())
    converted = Convert(PathArgument(line.backupSuffix), "SUFFIX", backupSuffix, err);
  for (std::size_t i = 0; converted && i < paths.size(); ++i)
    converted = Convert(PathArgument(line.files[i]), "FILE " + std::to_string(i + 1), paths[i], err);
  std::string filesFromPath = line.fileList.filesFrom;
  if (converted && !filesFromPath.empty() && filesFromPath != "-")
    converted = Convert(PathArgument(line.fileList.filesFrom), "FILE of --files-from", filesFromPath, err);
  if (!converted) return kExitUsage;
  // The text form holds no CR, so such a search could never match: most
  // likely it was read from a line of a CR LF file, its CR included.
  if (search.find('\r') != std::string::npos) {
    err << "solmina-cli: the search holds a CR; was it read from a CR LF file?"
           " No file was touched.\n";
    return kExitUsage;
  }
  std::vector<ReplacePair> pairs;
  if (list && !ReadPairList(pairsPath, line.pairsFile, pairs, err)) return kExitUsage;

  fileio::FileSystem& fileSystem = fileio::SystemFileSystem();
  GatheredFiles gathered = GatherFiles(line.fileList, filesFromPath, std::move(paths), fileSystem,
                                       in ? *in : std::cin, err, stopRequested);
  if (gathered.stopped) return kExitFileFailed;
  if (!gathered.ok) return kExitUsage;
  const PathList files(std::move(gathered.paths));
  const bool showProgress = errIsTerminal && !line.quiet && files.Count() >= kManyFiles;
  const int progressTotal = showProgress ? files.Count() : 0;
  const Replacer replacer = list ? Replacer(std::move(pairs)) : Replacer::FromTyped(search, replacement);
  ConsoleSink sink(out, err, line, progressTotal, line.diff ? &replacer : nullptr, fileSystem,
                   stopRequested);
  RunOptions options(fileSystem);
  options.dryRun = line.dryRun || line.diff;
  options.keepGoing = line.keepGoing;
  options.backupSuffix = backupSuffix;
  options.encodingNote = !line.quiet;  // the warning is not shown with -q
  const RunTotals totals = RunReplace(files, replacer, sink, options);
  sink.ClearProgress();
  if (!line.quiet) out << SummaryLine(totals, files.Count(), options.dryRun) << std::flush;
  if (!line.quiet && line.verbose) {
    const TerminalText terminal;
    out << PairCountLines(totals, replacer.Pairs(), [&terminal](const std::string& bytes) {
      return terminal.Convert(bytes.data(), bytes.size());
    }) << std::flush;
  }
  return totals.filesFailed > 0 || gathered.incomplete ? kExitFileFailed : kExitDone;
}
