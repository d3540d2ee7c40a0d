// The box at the end of a run: how far a stopped run came, the files left
// as they were for their encoding, and the note of a run that kept nothing
// for an undo.
#include "app/CountText.h"
#include "app/NameLines.h"
#include "replace/ReplaceRun.h"
#include "app/Unit1.h"

namespace {

// The files named, each on its line, at most kNamesShown of them.
std::string NotHeldNames(const std::vector<std::string>& notHeld) {
  std::string text = CountText(notHeld.size()) +
                     " 個のファイルは、文字コードで表せない文字が検索文字列か置換文字列にあるため、変更していません:";
  return text + NameLines(notHeld.size(), [&notHeld](std::size_t i) { return notHeld[i]; });
}

}  // namespace

// After the inputs are unlocked: a stopped run says how far it came; files
// left for their encoding are named; a run that kept nothing for an undo
// says so (all in the same box). No box when the program is closing.
void TForm1::ShowRunEnd(const RunTotals& totals, int listed, const std::vector<std::string>& notHeld,
                        const std::string& undoNote) {
  if (Application->Terminated()) return;
  std::string text;
  if (totals.stopped)
    text = "中止しました\n処理したファイル: " + CountText(static_cast<std::size_t>(totals.filesDone + totals.filesFailed)) +
           " / " + CountText(static_cast<std::size_t>(listed));
  if (!notHeld.empty()) text += (text.empty() ? "" : "\n\n") + NotHeldNames(notHeld);
  if (!undoNote.empty()) text += (text.empty() ? "" : "\n\n") + undoNote;
  if (!text.empty()) CaptionedMessageDlg("確認", text, mtInformation, {mbOK});
}
