// The replace run in the main window: Button3Click locks the inputs, shows
// the progress bar, has the run's core rewrite every listed file (letting
// messages through after each one, when Esc can stop it), reports failures
// in message boxes, and unlocks; the run keeps the originals of the files it
// changes for an undo (Unit1Undo.cpp). The frame around the run (strings,
// lock, bar) is shared with the preview (Unit1RunFrame.h).
//
// The two strings enter the run as code page 932 bytes; a character that
// code page cannot hold makes the run refuse before anything is touched.
// A second press of the Replace button (or F3) while a run lets messages
// through does nothing: a nested run would replace the same files twice.
#include "ReplaceRun.h"
#include "Unit1.h"
#include "Unit1RunFrame.h"

namespace {

// The file list as the run sees it: asked afresh for each file, so entries
// dropped during the run are processed by it.
class ListBoxFileList : public FileList {
 public:
  explicit ListBoxFileList(const TListBoxStrings& items) : items_(items) {}
  int Count() const override { return items_.Count(); }
  std::string Entry(int index) const override { return items_.Strings(index); }

 private:
  const TListBoxStrings& items_;
};

// The window's side of the run: after each file, pending messages are
// handled once and the bar steps; a failure shows its box, which for a
// failed write also tells how many listed files after it the run leaves.
class WindowRunSink : public RunSink {
 public:
  WindowRunSink(TProgressBar& bar, const FileList& list, const WindowRun& run)
      : bar_(bar), list_(list), run_(run) {}

  void FileDone(const FileReport&) override { StepAfterFile(bar_); }

  // Esc, taken while pending messages were handled after a file.
  bool StopRequested() override { return run_.StopRequested(); }

  void FileFailed(const RunFailure& failure) override {
    if (IsOpenFailure(failure.kind)) {
      MessageDlg("ファイル　オープンエラー", mtConfirmation, {mbYes}, 0);
      return;
    }
    std::string text = "ファイル　書き込みエラー\n" + Utf8(WidenCp932(failure.path));
    if (!failure.recoveryPath.empty())
      text += "\n元の内容の保存先: " + Utf8(WidenCp932(failure.recoveryPath));
    const int notProcessed = list_.Count() - failure.index - 1;
    if (notProcessed > 0)
      text += "\n以降の " + std::to_string(notProcessed) + " 個のファイルは処理していません。";
    MessageDlg(text, mtError, {mbOK}, 0);
  }

 private:
  TProgressBar& bar_;
  const FileList& list_;
  const WindowRun& run_;
};

// The text of a field as code page 932 bytes; false (after a box that names
// the field) when a character has no code page 932 form.
bool FieldText(const TEdit& field, const char* fieldName, std::string& out) {
  if (NarrowToCp932(field.WideText(), out)) return true;
  MessageDlg(std::string(fieldName) +
                 "に、シフトJISで表せない文字があります。\n置換は行いませんでした。",
             mtError, {mbOK}, 0);
  return false;
}

// The inputs a run locks, in the order of locking and unlocking. The
// Replace button is not among them.
void SetInputsEnabled(TForm1& form, bool enabled) {
  form.File1->SetEnabled(enabled);
  form.Edit1->SetEnabled(enabled);
  form.Edit2->SetEnabled(enabled);
  form.Edit3->SetEnabled(enabled);
  form.About1->SetEnabled(enabled);
  form.Button1->SetEnabled(enabled);
  form.ListBox1->SetEnabled(enabled);
}

// Unlocks when the pass ends, however it ends, and gives the focus back to
// the control that had it (locking took it away) if it can still take it.
// A window that is no longer active is left so: taking the focus would
// activate it over the program the user went to.
class RunLock {
 public:
  explicit RunLock(TForm1& form) : form_(form), focused_(GetFocus()) {
    form_.Run.Begin();
    SetInputsEnabled(form_, false);
  }
  ~RunLock() {
    form_.ProgressBar1->SetVisible(false);
    SetInputsEnabled(form_, true);
    TWinControl* control = TWinControl::FindControl(focused_);
    if (control && control->CanFocus() && GetActiveWindow() == form_.Handle()) control->SetFocus();
    form_.Run.End();
  }
  RunLock(const RunLock&) = delete;
  RunLock& operator=(const RunLock&) = delete;

 private:
  TForm1& form_;
  HWND focused_;  // forgotten by the map if the window goes meanwhile
};

}  // namespace

bool RunListPass(TForm1& form, const ListPass& pass) {
  if (form.Run.Active()) return false;
  std::string search, replacement;
  if (!FieldText(*form.Edit1, "検索文字列", search) || !FieldText(*form.Edit2, "置換文字列", replacement))
    return false;

  RunLock lock(form);
  form.ProgressBar1->SetVisible(true);
  form.ProgressBar1->SetMax(form.ListBox1->Items->Count());
  form.ProgressBar1->SetPosition(0);
  ListBoxFileList list(*form.ListBox1->Items);
  pass(list, Replacer::FromTyped(search, replacement));
  return true;
}

void StepAfterFile(TProgressBar& bar) {
  Application->ProcessMessages();
  bar.SetPosition(bar.Position() + 1);
}

void TForm1::Button3Click(TObject*) {
  RunTotals totals;
  int listed = 0;
  const bool ran = RunListPass(*this, [&](const FileList& list, const Replacer& replacer) {
    WindowRunSink sink(*ProgressBar1, list, Run);
    RunOptions options;
    options.files = Files;
    options.observer = StartUndoRecord();
    totals = RunReplace(list, replacer, sink, options);
    listed = list.Count();
  });
  // After the inputs are unlocked: a stopped run, or an undo that kept nothing.
  if (ran) ShowRunEnd(totals, listed, FinishUndoRecord());
}
