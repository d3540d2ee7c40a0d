// Esc during a run, and the box at the end of a run that was stopped (or
// that kept nothing for an undo). Esc outside a run is left alone: it goes
// on to the focused control as it always did.
#include "ReplaceRun.h"
#include "Unit1.h"
#include "WindowRun.h"

namespace {
bool active = false;
bool stopRequested = false;
}  // namespace

WindowRun::WindowRun() {
  active = true;
  stopRequested = false;
}

WindowRun::~WindowRun() {
  active = false;
  stopRequested = false;
}

bool WindowRun::Active() { return active; }
bool WindowRun::StopRequested() { return stopRequested; }
void WindowRun::RequestStop() {
  if (active) stopRequested = true;
}

// Esc (without Ctrl or Alt) during a run: the run stops after the file in
// hand. The key is taken only then.
void TForm1::FormKeyDown(TObject*, WORD& Key, TShiftState Shift) {
  if (Key != VK_ESCAPE || !WindowRun::Active()) return;
  if (Shift.Contains(TShiftState::ssCtrl) || Shift.Contains(TShiftState::ssAlt)) return;
  WindowRun::RequestStop();
  Key = 0;
}

// After the inputs are unlocked: a stopped run says how far it came; a run
// that kept nothing for an undo says so (in the same box when both). No box
// when the program is closing.
void TForm1::ShowRunEnd(const RunTotals& totals, int listed, const std::string& undoNote) {
  if (Application->Terminated()) return;
  std::string text;
  if (totals.stopped)
    text = "中止しました\n処理したファイル: " + std::to_string(totals.filesDone + totals.filesFailed) +
           " / " + std::to_string(listed);
  if (!undoNote.empty()) text += (text.empty() ? "" : "\n\n") + undoNote;
  if (!text.empty()) CaptionedMessageDlg("確認", text, mtInformation, {mbOK});
}
