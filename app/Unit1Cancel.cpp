// Esc during a run, and the box at the end of a run that was stopped (or
// that kept nothing for an undo). Esc outside a run is left alone: it goes
// on to the focused control as it always did.
#include "ReplaceRun.h"
#include "Unit1.h"

// Esc (without Ctrl or Alt) during a run: the run stops after the file in
// hand. The key is taken only then.
void TForm1::FormKeyDown(TObject*, WORD& Key, TShiftState Shift) {
  if (Key != VK_ESCAPE || !Run.Active()) return;
  if (Shift.Contains(TShiftState::ssCtrl) || Shift.Contains(TShiftState::ssAlt)) return;
  Run.RequestStop();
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
