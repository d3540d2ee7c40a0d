// The results of the last run in the main window: the line at the progress
// bar's place, 編集 > 実行結果(&R)... and the results window, which comes by
// itself after a run that did not do all it was asked.
#include "app/RunResultText.h"
#include "app/RunResultsWindow.h"
#include "app/Unit1.h"

namespace {

// The line stops at the button column: a longer one ends in "…" (the
// whole line is in the results window). Its two places: the bar's, and
// below the bar while the bar shows.
constexpr int kLineRightEdge = 321;
constexpr int kLineTop = 24, kCountTop = 42;

void ShowLine(TLabel& label, const std::string& text, int top) {
  label.SetBounds(label.Left(), top, label.Width(), label.Height());
  label.SetCaption(text);
  if (label.Left() + label.Width() > kLineRightEdge) {
    SetWindowLongW(label.Handle(), GWL_STYLE, GetWindowLongW(label.Handle(), GWL_STYLE) | SS_ENDELLIPSIS);
    label.SetBounds(label.Left(), label.Top(), kLineRightEdge - label.Left(), label.Height());
  }
  label.SetVisible(true);
}

}  // namespace

// Paced as the bar's drawing is (TProgressBar::kDrawInterval): a label
// drawn again for each of many small files would cost more than the files.
void TForm1::ShowRunCount(int done, int total) {
  const ULONGLONG now = GetTickCount64();
  if (done != 0 && done != total && now - countShownAt_ < TProgressBar::kDrawInterval) return;
  countShownAt_ = now;
  ShowLine(*ResultLabel1, std::to_string(done) + " / " + std::to_string(total), kCountTop);
}

// What the last run did, after the pattern mode while it is on (so that a
// run is never started in it unawares).
void TForm1::ShowLastRunLine() {
  std::string text = runSetting_.regex ? "【正規表現】" : "";
  if (!lastRunLine_.empty()) text += (text.empty() ? "" : " ") + lastRunLine_;
  if (text.empty()) {
    ResultLabel1->SetVisible(false);
    return;
  }
  ShowLine(*ResultLabel1, text, kLineTop);
}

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
  lastRunLine_ = RunSummaryText(lastResults_, resultsSetting_);
  ShowLastRunLine();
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
