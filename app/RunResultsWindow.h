// The window "実行結果" (編集 > 実行結果(&R)..., and by itself after a run
// that did not do all it was asked): the last run's summary line, then one
// row per entry of that run in list order (番号, 結果, 文字コード, ファイル),
// and the buttons "コピー(&C)" (the whole list as text, for the clipboard)
// and "閉じる" (Esc, the close box: hidden). A double click on a row, or
// Enter on it, opens its file as the file list's Enter does.
//
// Modeless and owned by the main window (it stays above it, and the main
// window goes on taking input): one window for the program's life, shown
// again with each run's results. Sizeable; the list takes the size.
#pragma once

#include <functional>
#include <string>

#include "replace/RunResults.h"
#include "settings/RunSetting.h"
#include "vcl/Vcl.h"

class TRunResultsWindow : public TForm {
 public:  // components, owned by the form
  TLabel* SummaryLabel;
  TListView* EntryView;
  TButton* CopyButton;
  TButton* CloseButton;

  explicit TRunResultsWindow(TComponent* Owner);

  // Shows results, run with setting, in place of what was shown; the first
  // failed entry (else the first entry) is selected.
  void SetResults(const RunResults& results, const StoredRunSetting& setting);
  // The text the copy puts on the clipboard.
  std::string Text() const;

  // Opens a path (UTF-8) with its associated program.
  std::function<void(const std::string& path)> OnOpen;

  // Event handlers
  void CopyButtonClick(TObject* Sender);
  void CloseButtonClick(TObject* Sender);
  void EntryViewDblClick(TObject* Sender);
  std::string EntryViewData(int item, int column);
  std::string EntryViewTip(int item);

 protected:
  // Enter on the list opens the selected entry.
  void FormKeyDown(TObject* Sender, WORD& Key, TShiftState Shift);

 private:
  RunResults results_;
  StoredRunSetting setting_;
};
