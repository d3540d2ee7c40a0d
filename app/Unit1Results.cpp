// The results of the last run in the main window: the line at the progress
// bar's place, 編集 > 実行結果(&R)... and the results window, which comes by
// itself after a run that did not do all it was asked.
#include "app/RunResultText.h"
#include "app/RunResultsWindow.h"
#include "app/Unit1.h"

namespace {

// The line stops at the button column: a longer one ends in "…" (the
// whole line is in the results window).
constexpr int kLineRightEdge = 321;

void ShowLine(TLabel& label, const std::string& text) {
  label.SetCaption(text);
  if (label.Left() + label.Width() > kLineRightEdge) {
    SetWindowLongW(label.Handle(), GWL_STYLE, GetWindowLongW(label.Handle(), GWL_STYLE) | SS_ENDELLIPSIS);
    label.SetBounds(label.Left(), label.Top(), kLineRightEdge - label.Left(), label.Height());
  }
  label.SetVisible(true);
}

}  // namespace

TRunResultsWindow& TForm1::ResultsWindowMade() {
  if (!resultsWindow_) {
    resultsWindow_ = new TRunResultsWindow(this);
    resultsWindow_->OnOpen = [this](const std::string& path) { OpenWithItsProgram(path); };
  }
  return *resultsWindow_;
}

void TForm1::TakeRunResults(RunResults results) {
  lastResults_ = std::move(results);
  resultsSetting_ = runSetting_;
  ShowLine(*ResultLabel1, RunSummaryText(lastResults_, resultsSetting_));
  Results1->SetEnabled(true);
  if (resultsWindow_) resultsWindow_->SetResults(lastResults_, resultsSetting_);
  const int failed = lastResults_.FirstFailed();
  // A failure leaves the taskbar button red where the run came, until the
  // next pass.
  if (failed >= 0) {
    const int reached = static_cast<int>(lastResults_.Entries().size()) - lastResults_.CountOf(EntryResult::NotProcessed);
    Outside().taskbarProgress(Handle(), TaskbarState::Error, reached,
                              static_cast<int>(lastResults_.Entries().size()));
  }
  if (!lastResults_.NeedsAttention() || Application->Terminated()) return;
  if (failed >= 0 && failed < ListBox1->Items->Count()) ListBox1->SetSelected(failed, true);
  TRunResultsWindow& window = ResultsWindowMade();
  window.SetResults(lastResults_, resultsSetting_);
  if (window.Visible()) return;
  // In sight above the main window, without taking the focus from where
  // the user is.
  window.Show(SW_SHOWNOACTIVATE);
  SetWindowPos(window.Handle(), HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
}

void TForm1::Results1Click(TObject*) {
  TRunResultsWindow& window = ResultsWindowMade();
  window.SetResults(lastResults_, resultsSetting_);
  window.Show();
  SetForegroundWindow(window.Handle());
}
