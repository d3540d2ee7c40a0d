// The replace run in the main window: Button3Click locks the inputs, shows
// the progress bar, has the run's core rewrite every listed file (letting
// messages through after each one, when Esc can stop it), reports failures
// in message boxes, and unlocks; the run keeps the originals of the files it
// changes for an undo (Unit1Undo.cpp). The frame around the run (strings,
// lock, bar) is shared with the preview (Unit1RunFrame.cpp).
#include <string>
#include <vector>

#include "app/CountText.h"
#include "replace/ReplaceRun.h"
#include "replace/RunResults.h"
#include "replace/RewriteJournal.h"
#include "textfile/FileSystem.h"
#include "app/Unit1.h"
#include "app/Unit1RunFrame.h"

namespace {

// The window's side of the run: after each file, pending messages are
// handled once and the bar steps; a failure shows its box, which for a
// failed write also tells how many listed files after it the run leaves.
class WindowRunSink : public RunSink {
 public:
  WindowRunSink(TProgressBar& bar, const FileList& list, const WindowRun& run)
      : bar_(bar), list_(list), run_(run) {}

  void FileDone(const FileReport& report) override {
    if (report.skippedNotHeld) notHeld.push_back(report.path);
    StepAfterFile(bar_);
  }

  // Esc, taken while pending messages were handled after a file.
  bool StopRequested() override { return run_.StopRequested(); }
  // During a regular expression's search, which ends before the file is
  // written: pending messages are handled there too, so that Esc is taken
  // within a long one, the file left as it was.
  bool StopRequestedWithinFile() override {
    Application->ProcessMessages();
    return run_.StopRequested();
  }

  // The files left as they were, the pair having a character their
  // encoding cannot hold (Shift-JIS files, in auto mode).
  std::vector<std::string> notHeld;
  bool keepGoing = false;

  void FileFailed(const RunFailure& failure) override {
    // Going on past failures, the run reports them at its end (its results).
    if (keepGoing) return;
    if (failure.kind == FailureKind::JournalFailed) {
      // Named, as the command line names it: the box of an open error
      // would send the user to the file, not to the journal's folder.
      MessageDlg("ファイル　オープンエラー\n" + failure.path +
                     "\n途中で止められたときに元に戻すための記録（ジャーナル）を書けないため、"
                     "元のままにしました。",
                 mtConfirmation, {mbYes}, 0);
      return;
    }
    if (LeftFileUntouched(failure.kind)) {
      MessageDlg("ファイル　オープンエラー", mtConfirmation, {mbYes}, 0);
      return;
    }
    std::string text = "ファイル　書き込みエラー\n" + failure.path;
    if (!failure.recoveryPath.empty())
      text += "\n元の内容の保存先: " + failure.recoveryPath;
    const int notProcessed = list_.Count() - failure.index - 1;
    if (notProcessed > 0)
      text += "\n以降の " + CountText(static_cast<std::size_t>(notProcessed)) + " 個のファイルは処理していません。";
    MessageDlg(text, mtError, {mbOK}, 0);
  }

 private:
  TProgressBar& bar_;
  const FileList& list_;
  const WindowRun& run_;
};

}  // namespace

void TForm1::Button3Click(TObject*) {
  RunTotals totals;
  int listed = 0;
  std::vector<std::string> notHeld;
  RunResults results;
  const bool ran = RunListPass(*this, [&](const FileList& list, const PairSet& pairs) {
    WindowRunSink sink(*ProgressBar1, list, Run);
    ResultsSink collecting(sink, results);
    RunOptions options(*Files);
    ApplyRunSetting(options);
    sink.keepGoing = options.keepGoing;
    options.observer = StartUndoRecord();
    // The journal is the program's own file, not one of the list's: the
    // system's files, whatever Files the run's files go through.
    RunJournal journal(fileio::SystemFileSystem(), NewJournalPath(JournalFolder()), DurableWrites());
    options.journal = &journal;
    totals = RunReplace(list, pairs, collecting, options);
    results.Finish(list, totals.stopped);
    listed = list.Count();
    notHeld = std::move(sink.notHeld);
  });
  if (!ran) return;
  // After the inputs are unlocked: a stopped run, files left for their
  // encoding, or an undo that kept nothing; then the results.
  ShowRunEnd(totals, listed, notHeld, FinishUndoRecord());
  TakeRunResults(std::move(results));
}
