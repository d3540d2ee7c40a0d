// At start, before the window shows: the file in hand of a run that was
// stopped part way (End Task, a crash, the power gone) is brought back from
// its journal (replace/RewriteJournal.h), and a box tells what became of
// each such file. Nothing to tell, no box.
#include <string>
#include <vector>

#include "app/Unit1.h"
#include "replace/RewriteJournal.h"
#include "textfile/FileSystem.h"

namespace {

const char* RecoveryText(RecoveryNote::Kind kind) {
  switch (kind) {
    case RecoveryNote::WasUntouched: return "書き換える前に止まっていました（元のままです）。";
    case RecoveryNote::Finished: return "書き換えは終わっていました。";
    case RecoveryNote::PutBack: return "元の内容に戻しました。";
    case RecoveryNote::ChangedSince: return "その後ほかのプログラムが変更したか、なくなったため、そのままにしました。";
    case RecoveryNote::SavedBeside: return "元に戻せなかったため、元の内容を次のファイルに保存しました: ";
    case RecoveryNote::Lost: return "元に戻せず、保存もできませんでした。次に起動したときにもう一度試します。";
  }
  return "";
}

}  // namespace

void TForm1::RecoverInterruptedRun() {
  const std::vector<RecoveryNote> notes = RecoverInterruptedRewrites(fileio::SystemFileSystem(), JournalFolder());
  if (notes.empty()) return;
  std::string text = "前回の置換は、ファイルを書き換えている途中で止まりました。";
  for (const RecoveryNote& note : notes) {
    text += "\n\n" + note.path + "\n" + RecoveryText(note.kind);
    if (note.kind == RecoveryNote::SavedBeside) text += note.savedPath;
  }
  CaptionedMessageDlg("確認", text, mtWarning, {mbOK});
}
