// Edit > undo of the last replace: the files the last run changed get back
// the bytes they had before it, from the originals that run kept in memory
// (UndoStore, within UndoBudget). A run starts a new store; at its end
// the new store takes the old one's place, unless the run changed no file:
// then the undo of the run before stays, the only way back to its files.
// The menu item is enabled while the store holds files. Files missing or
// not opened at an undo stay in the store for another one. Nothing is written but the listed files themselves (and, only when
// a restore and putting the file back both fail, a recovery copy beside it,
// as a run does).
#include "app/CountText.h"
#include "app/NameLines.h"
#include "replace/UndoStore.h"
#include "app/Unit1.h"

namespace {

// "1024 MiB", "64 KiB" or "100 バイト", rounded down.
std::string SizeText(std::size_t bytes) {
  if (bytes >= 1024 * 1024) return std::to_string(bytes / (1024 * 1024)) + " MiB";
  if (bytes >= 1024) return std::to_string(bytes / 1024) + " KiB";
  return std::to_string(bytes) + " バイト";
}

std::string ReasonText(const LeftAlone& left) {
  switch (left.reason) {
    case LeftAloneReason::Changed: return "置換の後に変更されています";
    case LeftAloneReason::Missing: return "見つかりません";
    case LeftAloneReason::CannotOpen: return "開けません";
    case LeftAloneReason::WriteFailed: return "書き込みエラー、置換後の内容のままです";
    case LeftAloneReason::WriteFailedSaved:
      return "書き込みエラー、置換前の内容の保存先: " + left.recoveryPath;
    case LeftAloneReason::WriteFailedLost:
      return "書き込みエラー、置換前の内容を保存できませんでした";
  }
  return "";
}

}  // namespace

RewriteObserver* TForm1::StartUndoRecord() {
  runUndo_ = std::make_shared<UndoStore>(UndoBudget);
  Undo1->SetEnabled(false);
  return runUndo_.get();
}

std::string TForm1::FinishUndoRecord() {
  std::shared_ptr<UndoStore> run = std::move(runUndo_);
  if (run && (!run->Empty() || run->OverBudget())) lastRunUndo_ = std::move(run);
  Undo1->SetEnabled(lastRunUndo_ && !lastRunUndo_->Empty());
  if (!lastRunUndo_ || !lastRunUndo_->OverBudget()) return "";
  return "変更したファイルの合計が、元に戻すために覚えておける量（" +
         SizeText(lastRunUndo_->Budget()) + "）を超えたため、この置換は元に戻せません。";
}

// Asks first, naming how many files; then puts back every file still as the
// run left it and names the others in the closing box.
void TForm1::Undo1Click(TObject*) {
  if (!lastRunUndo_ || lastRunUndo_->Empty()) return;
  const std::string question = CountText(static_cast<std::size_t>(lastRunUndo_->FileCount())) +
                               " 個のファイルを、前回の置換の前の内容に戻します。\nよろしいですか？";
  if (MessageDlg(question, mtConfirmation, {mbYes, mbNo}, 0) != mrYes) return;

  const UndoReport report = lastRunUndo_->Undo(*Files);
  Undo1->SetEnabled(!lastRunUndo_->Empty());
  std::string text = CountText(static_cast<std::size_t>(report.restored)) + " 個のファイルを元に戻しました。";
  if (report.leftAlone.empty()) {
    CaptionedMessageDlg("確認", text, mtInformation, {mbOK});
    return;
  }
  text += "\n次の " + CountText(report.leftAlone.size()) + " 個のファイルはそのままです:";
  text += NameLines(report.leftAlone.size(), [&report](std::size_t i) {
    return report.leftAlone[i].path + "（" + ReasonText(report.leftAlone[i]) + "）";
  });
  if (!lastRunUndo_->Empty())
    text += "\n\n見つからないファイルと開けないファイルの元の内容は覚えています。"
            "戻ったら、もう一度「置換を元に戻す」で戻せます。";
  MessageDlg(text, mtWarning, {mbOK}, 0);
}
