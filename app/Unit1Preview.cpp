// The preview (Edit > ﾌﾟﾚﾋﾞｭｰ, Shift+F3): the replace run's own pass over
// the file list, in the same frame (strings, lock, bar), as a dry run that
// writes nothing and goes on past a file it cannot open, so that every
// entry gets its row. Then the preview dialog; its ソルミナ button starts
// the real run as the Replace button does. Esc stops the pass at once, in
// the middle of a large file too (it writes nothing, so nothing is left to
// finish), with a box that says nothing was written, and no dialog for a
// list looked at only in part.
#include <memory>

#include "app/CountText.h"
#include "app/PreviewDialog.h"
#include "app/Unit1.h"
#include "app/Unit1RunFrame.h"

namespace {

// Collects one row per entry and steps the bar after each, as the run does.
class PreviewSink : public RunSink {
 public:
  PreviewSink(TProgressBar& bar, std::vector<PreviewRow>& rows, const WindowRun& run)
      : bar_(bar), rows_(rows), run_(run) {}

  void FileDone(const FileReport& report) override {
    PreviewRow row;
    row.report = report;
    rows_.push_back(std::move(row));
    StepAfterFile(bar_);
  }

  void FileFailed(const RunFailure& failure) override {
    PreviewRow row;
    row.failed = true;
    row.failure = failure;
    rows_.push_back(std::move(row));
    StepAfterFile(bar_);
  }

  // Esc, taken while pending messages were handled after a file.
  bool StopRequested() override { return run_.StopRequested(); }
  // Within a file, every few megabytes of its work: pending messages are
  // handled here too, so that Esc (or the session's end) is taken there.
  bool StopRequestedWithinFile() override {
    Application->ProcessMessages();
    return run_.StopRequested();
  }

 private:
  TProgressBar& bar_;
  std::vector<PreviewRow>& rows_;
  const WindowRun& run_;
};

}  // namespace

void TForm1::Preview1Click(TObject* Sender) {
  std::vector<PreviewRow> rows;
  std::unique_ptr<PairSet> applied;
  RunTotals totals;
  int listed = 0;
  const bool passed = RunListPass(*this, [&](const FileList& list, const PairSet& pairs) {
    applied.reset(new PairSet(pairs));
    PreviewSink sink(*ProgressBar1, rows, Run);
    RunOptions options(*Files);
    options.dryRun = true;
    options.encodingNote = true;
    ApplyRunSetting(options);
    options.keepGoing = true;  // every entry gets its row, whatever the run would do
    totals = RunReplace(list, pairs, sink, options);
    listed = list.Count();
  });
  // A close asked for during the pass ends the program now, as after a run.
  if (!passed || Application->Terminated()) return;
  if (totals.stopped) {
    // Said apart from a stopped run's box, which counts files written.
    CaptionedMessageDlg("確認",
                        "プレビューを中止しました。ファイルは何も変更していません。\n読んだファイル: " +
                            CountText(static_cast<std::size_t>(totals.filesDone + totals.filesFailed)) + " / " + CountText(static_cast<std::size_t>(listed)),
                        mtInformation, {mbOK});
    return;
  }

  std::unique_ptr<TPreviewDialog> dialog(new TPreviewDialog(this, *Files, PairListInUse()));
  dialog->SetRows(std::move(rows), *applied, RunSetting().encoding, RunSetting().keepGoing);
  const TModalResult result = dialog->ShowModal();
  dialog.reset();
  if (result == mrOk) Button3Click(Sender);
}
