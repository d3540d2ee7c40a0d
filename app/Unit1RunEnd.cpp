// The box at the end of a run: how far a stopped run came, and the note of
// a run that kept nothing for an undo.
#include "app/CountText.h"
#include "replace/ReplaceRun.h"
#include "app/Unit1.h"

// After the inputs are unlocked: a stopped run says how far it came; a run
// that kept nothing for an undo says so (in the same box when both). No box
// when the program is closing.
void TForm1::ShowRunEnd(const RunTotals& totals, int listed, const std::string& undoNote) {
  if (Application->Terminated()) return;
  std::string text;
  if (totals.stopped)
    text = "中止しました\n処理したファイル: " + CountText(static_cast<std::size_t>(totals.filesDone + totals.filesFailed)) +
           " / " + CountText(static_cast<std::size_t>(listed));
  if (!undoNote.empty()) text += (text.empty() ? "" : "\n\n") + undoNote;
  if (!text.empty()) CaptionedMessageDlg("確認", text, mtInformation, {mbOK});
}
