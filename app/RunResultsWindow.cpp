// The results window's layout (its form description, in code) and its rows.
#include "app/RunResultsWindow.h"

#include "app/EncodingText.h"
#include "app/RunResultText.h"

// Lays out a window that lists a run's entries under a summary line, and answers the list's
// requests for cell texts and tooltips. SetResults copies the results and the setting into the
// form, and the cells, the tooltips and the clipboard text are all worked out from those copies on
// demand. Until it is called there are no results to show. A double click or Enter in the list
// hands the selected entry's path to OnOpen, if one is set.
TRunResultsWindow::TRunResultsWindow(TComponent* Owner) : TForm(Owner) {
  SetCaption("実行結果");
  SetBorderIcons(biSystemMenu | biMaximize);
  SetPosition(poMainFormCenter);
  SetClientSize(680, 300);
  SetMinClientSize(680, 300);
  SetFont("ＭＳ Ｐゴシック", -12);

  SummaryLabel = new TLabel(this);
  SummaryLabel->SetParent(this);
  SummaryLabel->SetBounds(8, 8, 0, 12);

  EntryView = new TListView(this);
  EntryView->SetParent(this);
  EntryView->SetBounds(8, 26, 664, 235);
  EntryView->SetAnchors(akLeft | akTop | akRight | akBottom);
  EntryView->SetTabOrder(0);
  // The order of the columns fixes the numbers EntryViewData switches on and EntryViewTip asks for
  // (1 and 3). The widths add up to 644 of the view's 664 pixels; column 3, the path, is the one
  // that stretches.
  EntryView->AddColumn("番号", 44, taRightJustify);
  EntryView->AddColumn("結果", 300);
  EntryView->AddColumn("文字コード", 80);
  EntryView->AddColumn("ファイル", 220);
  EntryView->SetStretchColumn(3);
  EntryView->OnData = [this](int item, int column) { return EntryViewData(item, column); };
  EntryView->OnInfoTip = [this](int item) { return EntryViewTip(item); };
  EntryView->OnDblClick = Handler(this, &TRunResultsWindow::EntryViewDblClick);

  CopyButton = new TButton(this);
  CopyButton->SetParent(this);
  // The buttons are placed from the right edge: 516 + 75 leaves a gap of 6 before 597, and 597 +
  // 75 = 672 lines up with the right edge of the list.
  CopyButton->SetBounds(516, 268, 75, 25);
  CopyButton->SetAnchors(akRight | akBottom);
  CopyButton->SetCaption("コピー(&C)");
  CopyButton->SetTabOrder(1);
  CopyButton->OnClick = Handler(this, &TRunResultsWindow::CopyButtonClick);

  CloseButton = new TButton(this);
  CloseButton->SetParent(this);
  CloseButton->SetBounds(597, 268, 75, 25);
  CloseButton->SetAnchors(akRight | akBottom);
  CloseButton->SetCaption("閉じる");
  // Esc acts as a click on this button.
  CloseButton->SetCancel(true);
  CloseButton->SetTabOrder(2);
  CloseButton->OnClick = Handler(this, &TRunResultsWindow::CloseButtonClick);

  // Lets the form see keys before the focused control does; without it FormKeyDown would not get
  // an Enter pressed in the list.
  SetKeyPreview(true);
  OnKeyDown = Handler(this, &TRunResultsWindow::FormKeyDown);
}

void TRunResultsWindow::SetResults(const RunResults& results, const StoredRunSetting& setting) {
  // The copies come before the item count, since the list may ask for cells as soon as it has
  // rows.
  results_ = results;
  setting_ = setting;
  SummaryLabel->SetCaption(RunSummaryText(results_, setting_));
  EntryView->SetItemCount(static_cast<int>(results_.Entries().size()));
  // A negative value means no entry failed. If the third of five entries failed, row 2 is
  // selected; with no failure, row 0; with no entries, -1, and there is no row to scroll to.
  const int failed = results_.FirstFailed();
  const int selected = failed >= 0 ? failed : (results_.Entries().empty() ? -1 : 0);
  EntryView->SetItemIndex(selected);
  if (selected >= 0) EntryView->MakeVisible(selected);
}

std::string TRunResultsWindow::Text() const { return RunResultsAsText(results_, setting_); }

std::string TRunResultsWindow::EntryViewData(int item, int column) {
  if (item < 0 || static_cast<std::size_t>(item) >= results_.Entries().size()) return std::string();
  const RunEntry& entry = results_.Entries()[static_cast<std::size_t>(item)];
  switch (column) {
    case 0: return std::to_string(entry.index + 1);
    case 1: return EntryResultText(entry);
    case 2: return entry.encodingKnown ? EncodingCaption(entry.encoding) : "";
    default: return entry.path;
  }
}

// The whole result and path, which the columns may cut.
std::string TRunResultsWindow::EntryViewTip(int item) {
  // Without this test, a row out of range would give a tooltip of a lone line break, since both
  // cells come back empty.
  if (item < 0 || static_cast<std::size_t>(item) >= results_.Entries().size()) return std::string();
  return EntryViewData(item, 1) + "\n" + EntryViewData(item, 3);
}

// A clipboard that cannot be opened (another program holds it) gets a box.
void TRunResultsWindow::CopyButtonClick(TObject*) {
  if (!SetClipboardText(Handle(), Text()))
    MessageDlg("クリップボードにコピーできません。", mtError, {mbOK}, 0);
}

void TRunResultsWindow::CloseButtonClick(TObject*) { Close(); }

void TRunResultsWindow::EntryViewDblClick(TObject*) {
  const int item = EntryView->ItemIndex();
  // Nothing happens when no row is selected or no OnOpen handler is set.
  if (item < 0 || static_cast<std::size_t>(item) >= results_.Entries().size() || !OnOpen) return;
  OnOpen(results_.Entries()[static_cast<std::size_t>(item)].path);
}

void TRunResultsWindow::FormKeyDown(TObject*, WORD& Key, TShiftState) {
  // Enter is taken only while the list has the focus, so on a button it still presses that button.
  if (Key != VK_RETURN || GetFocus() != EntryView->Handle()) return;
  EntryViewDblClick(this);
  // Zero marks the key as used, even when there was no entry to open.
  Key = 0;
}
