// The frame the replace run and the preview share (Unit1RunFrame.h): the
// two strings as the chosen encoding takes them, the lock of the inputs,
// the progress bar, and the list as the run sees it.
//
// With シフト JIS chosen every file is read as Shift-JIS, so the strings
// are taken as code page 932 bytes, and a character that code page cannot
// hold makes the pass refuse before anything is touched. With 自動判定 or
// UTF-8 they are taken as Unicode and may hold any character: a
// Shift-JIS file that cannot take them is left as it is and named by the
// run's report (the preview's row, the box at the end of a run). The
// replacement list's pairs (UTF-8) are taken the same way. A second press
// of the Replace button (or F3) while a pass lets messages through does
// nothing: a nested run would replace the same files twice.
#include "app/Unit1RunFrame.h"

#include "app/Unit1.h"
#include "charset/Cp932Text.h"
#include "replace/PairListFile.h"
#include "replace/RunPairs.h"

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

// The text of a field as code page 932 bytes; false (after a box that names
// the field) when a character has no code page 932 form.
bool FieldText(const TEdit& field, const char* fieldName, std::string& out) {
  if (NarrowToCp932(field.WideText(), out)) return true;
  MessageDlg(std::string(fieldName) +
                 "に、シフトJISで表せない文字があります。\n置換は行いませんでした。",
             mtError, {mbOK}, 0);
  return false;
}

// The list's pairs as code page 932 bytes; false (after a box that names
// the pair) when a character has no code page 932 form.
bool ListShiftJisPairs(const std::vector<ReplacePair>& utf8Pairs, std::vector<ReplacePair>& out) {
  std::size_t index = 0;
  if (PairsInShiftJis(utf8Pairs, out, &index)) return true;
  MessageDlg("置換リストの " + std::to_string(index + 1) +
                 " 行目に、シフトJISで表せない文字があります。\n置換は行いませんでした。",
             mtError, {mbOK}, 0);
  return false;
}

// False, after a box that says what is wrong and where, when the patterns
// cannot run: nothing is touched.
bool PatternsCanRun(const PairSet& pairs) {
  const PatternFault* fault = pairs.Refusal();
  if (!fault) return true;
  const bool inPattern = fault->kind == PatternFault::Kind::BadPattern;
  const std::string field = inPattern ? "検索文字列" : "置換文字列";
  const std::string at = std::to_string(fault->at + 1) + " 文字目";
  std::string what;
  switch (fault->kind) {
    case PatternFault::Kind::BadPattern:
      what = field + "の正規表現が正しくありません（" + at + "）。\n" + fault->message;
      break;
    case PatternFault::Kind::NoSuchGroup:
      what = field + "の " + (fault->name.empty() ? "$" + std::to_string(fault->group) : "${" + fault->name + "}") +
             " に当たるグループが、検索文字列の正規表現にありません（" + at + "）。";
      break;
    default:
      what = field + "の書き方が正しくありません（" + at + "）。";
      break;
  }
  MessageDlg(what + "\n置換は行いませんでした。", mtError, {mbOK}, 0);
  return false;
}

// The inputs a run locks, in the order of locking and unlocking. The
// Replace button is not among them; the fields stay disabled while the
// replacement list is in use.
void SetInputsEnabled(TForm1& form, bool enabled) {
  form.File1->SetEnabled(enabled);
  form.Edit1->SetEnabled(enabled && !form.PairListInUse());
  form.Edit2->SetEnabled(enabled && !form.PairListInUse());
  form.Edit3->SetEnabled(enabled);
  form.Setting1->SetEnabled(enabled);
  form.About1->SetEnabled(enabled);
  form.Button1->SetEnabled(enabled);
  form.ListBox1->SetEnabled(enabled);
}

}  // namespace

RunLock::RunLock(TForm1& form) : form_(form), focused_(GetFocus()) {
  form_.Run.Begin();
  form_.ResultLabel1->SetVisible(false);  // the bar's place is the bar's
  SetInputsEnabled(form_, false);
}

// A window that is no longer active is left so: taking the focus would
// activate it over the program the user went to. Folders dropped during
// the pass get their dialogs once it has ended.
RunLock::~RunLock() {
  form_.ProgressBar1->SetVisible(false);
  Outside().taskbarProgress(form_.Handle(), TaskbarState::None, 0, 0);
  form_.ShowLastRunLine();
  SetInputsEnabled(form_, true);
  TWinControl* control = TWinControl::FindControl(focused_);
  if (control && control->CanFocus() && GetActiveWindow() == form_.Handle()) control->SetFocus();
  form_.Run.End();
  form_.OpenDroppedFoldersLater();
}

// The replacement list in use, else the typed pair: as code page 932
// bytes when every file is read as Shift-JIS, else as UTF-8.
bool RunListPass(TForm1& form, const ListPass& pass) {
  if (form.Run.Active()) return false;
  std::string search, replacement;
  std::vector<ReplacePair> listPairs;
  const bool list = form.PairListInUse();
  const bool shiftJisOnly = form.RunSetting().encoding == EncodingChoice::ShiftJis;
  const bool patterns = form.RunSetting().regex;
  if (list && patterns) {
    // The list's fields are kept with their escapes decoded, which a
    // pattern's own notation cannot be told back from.
    MessageDlg("正規表現(R) がオンのときは、置換リストを使えません。\n置換は行いませんでした。", mtError, {mbOK}, 0);
    return false;
  }
  if (!list && shiftJisOnly &&
      (!FieldText(*form.Edit1, "検索文字列", search) || !FieldText(*form.Edit2, "置換文字列", replacement)))
    return false;
  if (list && shiftJisOnly && !ListShiftJisPairs(form.PairList().pairs, listPairs)) return false;
  if (!list && !shiftJisOnly) {
    search = Utf8(form.Edit1->WideText());
    replacement = Utf8(form.Edit2->WideText());
  }

  HeldPairs held;
  held.list = list;
  if (list) held.listPairs = shiftJisOnly ? std::move(listPairs) : form.PairList().pairs;
  held.search = std::move(search);
  held.replacement = std::move(replacement);
  held.shiftJis = shiftJisOnly;
  held.patterns = patterns;
  const PairSet pairs = RunPairs(std::move(held));
  if (!PatternsCanRun(pairs)) return false;

  if (!list) form.RememberTypedStrings();
  RunLock lock(form);
  form.ShowRunCount(0, form.ListBox1->Items->Count());  // as the bar comes
  form.ProgressBar1->SetVisible(true);
  form.ProgressBar1->SetMax(form.ListBox1->Items->Count());
  form.ProgressBar1->SetPosition(0);
  Outside().taskbarProgress(form.Handle(), TaskbarState::Normal, 0, form.ProgressBar1->Max());
  ListBoxFileList files(*form.ListBox1->Items);
  pass(files, pairs);
  return true;
}

// The count is shown with the bar's step, before it.
void StepAfterFile(TProgressBar& bar) {
  Application->ProcessMessages();
  const int position = bar.Position() + 1;
  const HWND window = GetAncestor(bar.Handle(), GA_ROOT);
  if (auto* form = dynamic_cast<TForm1*>(TWinControl::FindControl(window))) form->ShowRunCount(position, bar.Max());
  bar.SetPosition(position);
  Outside().taskbarProgress(window, TaskbarState::Normal, bar.Position(), bar.Max());
}
