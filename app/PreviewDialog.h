// The preview dialog "ﾌﾟﾚﾋﾞｭｰ": one row per file list entry, in list order,
// with what a run would do to it (ファイル, 置換数, 内容: the change and
// why, or why not, and the encoding note; 文字コード: what it is read as);
// below, the changed lines of the
// selected row (line number, before, after; at most kMaxShownLines, then
// how many more); a summary line; and the buttons "ソルミナ" (closes with
// mrOk: the caller then starts the real run) and "閉じる" (Esc, the close
// box: mrCancel). Modal, sizeable, centred on the main window; created for
// one preview and destroyed after it.
//
// With a replacement list, the dialog is taller by a view of the pairs
// between the changed lines and the summary (検索, 置換, the replacements
// of each pair in the selected row's file and in the whole list, counted
// as the summary counts: up to the row where a run would stop).
//
// Paths are in the path form (UTF-8) and file lines code page 932 bytes
// (UTF-8 ones for a file in another encoding), shown through UTF-16. The
// lists ask for the texts of the rows they show, so a list of thousands of
// files costs nothing to fill. The changed lines are read again from the
// file when a row is selected; the dialog never writes.
#pragma once

#include <array>
#include <memory>
#include <string>
#include <vector>

#include "replace/PairSet.h"
#include "replace/ReplaceRun.h"
#include "vcl/Vcl.h"

// What the preview pass reported for one list entry.
struct PreviewRow {
  bool failed = false;
  RunFailure failure;  // when failed
  FileReport report;   // otherwise
  const std::string& Path() const { return failed ? failure.path : report.path; }
};

class TPreviewDialog : public TForm {
 public:  // components, owned by the form
  TListView* FileView;
  TLabel* LinesLabel;
  TListView* LineView;
  TLabel* PairsLabel;   // with a list only
  TListView* PairView;  // with a list only
  TLabel* SummaryLabel;
  TButton* RunButton;
  TButton* CloseButton;

  static constexpr std::size_t kMaxShownLines = 1000;

  // The changed lines are read through files (not owned). perPair: the
  // pass applies a replacement list, and the dialog shows its pairs.
  TPreviewDialog(TComponent* Owner, fileio::FileSystem& files, bool perPair = false);

  // Fills the rows and the summary and selects the first row whose text
  // changes (else the first row). pairs and encoding are the pass's,
  // for the lines. keepGoing: the run goes on past a failed file, so no
  // row is where it stops.
  void SetRows(std::vector<PreviewRow> rows, const PairSet& pairs, EncodingChoice encoding,
               bool keepGoing = false);

  // Event handlers
  void FileViewSelectItem(TObject* Sender);  // shows the selected row's changed lines
  std::string FileViewData(int item, int column);
  std::string LineViewData(int item, int column);
  std::string PairViewData(int item, int column);
  std::string FileViewTip(int item);  // the whole path and the whole 内容
  std::string LineViewTip(int item);  // the whole line, before and after

 private:
  fileio::FileSystem& files_;
  std::vector<PreviewRow> rows_;
  std::size_t stopRow_ = 0;  // the first failed row, where the run stops; else rows_.size()
  std::unique_ptr<PairSet> pairs_;
  EncodingChoice encodingChoice_ = EncodingChoice::ShiftJis;
  std::vector<std::array<std::string, 3>> lineCells_;  // of the selected row, as shown
  std::vector<std::string> lineTips_;                  // their tooltips
  std::vector<std::size_t> pairTotals_;  // per pair, over the rows up to stopRow_
};
