// The folder dialog's layout (its form description, in code), its picker
// and the checks of its OK button.
#include "app/FolderAddDialog.h"

#include <vector>

#include "filelist/PastedPath.h"
#include "textfile/FileSystem.h"
#include "textfile/PathText.h"

namespace {

// The label is 12 high and the row's field 20, so top + 4 centres it on the field: RowLabel at 38
// puts the text at 42 to 54, within the field's 38 to 58.
TLabel* RowLabel(TFolderAddDialog* dialog, int top, const char* caption) {
  auto* label = new TLabel(dialog);
  label->SetParent(dialog);
  label->SetBounds(8, top + 4, 0, 12);
  label->SetCaption(caption);
  return label;
}

// Fields start at x 64. The full width of 328 ends at 392, leaving an 8 pixel margin in the 400
// wide client area; the folder's 246 ends at 310, leaving room for the button at 316.
TEdit* RowEdit(TFolderAddDialog* dialog, int top, int width, int tabOrder) {
  auto* edit = new TEdit(dialog);
  edit->SetParent(dialog);
  edit->SetBounds(64, top, width, 20);
  edit->SetTabOrder(tabOrder);
  return edit;
}

TCheckBox* Check(TFolderAddDialog* dialog, int top, const char* caption, int tabOrder) {
  auto* check = new TCheckBox(dialog);
  check->SetParent(dialog);
  check->SetBounds(64, top, 240, 20);
  check->SetCaption(caption);
  check->SetTabOrder(tabOrder);
  return check;
}

}  // namespace

// files is kept by reference and used by both button handlers, so it must outlive the dialog.
TFolderAddDialog::TFolderAddDialog(TComponent* Owner, fileio::FileSystem& files) : TForm(Owner), files_(files) {
  SetCaption("ﾌｫﾙﾀﾞを追加");
  SetBorderStyle(bsDialog);
  SetBorderIcons(biSystemMenu);
  SetPosition(poMainFormCenter);
  SetClientSize(400, 166);
  SetFont("ＭＳ Ｐゴシック", -12);

  FolderLabel = RowLabel(this, 8, "ﾌｫﾙﾀﾞ");
  FolderEdit = RowEdit(this, 8, 246, 0);
  BrowseButton = new TButton(this);
  BrowseButton->SetParent(this);
  BrowseButton->SetBounds(316, 6, 76, 25);
  BrowseButton->SetCaption("参照(&B)...");
  BrowseButton->SetTabOrder(1);
  BrowseButton->OnClick = Handler(this, &TFolderAddDialog::BrowseButtonClick);

  IncludeLabel = RowLabel(this, 38, "対象");
  IncludeEdit = RowEdit(this, 38, 328, 2);
  ExcludeLabel = RowLabel(this, 66, "除外");
  ExcludeEdit = RowEdit(this, 66, 328, 3);
  SubfolderCheck = Check(this, 94, "サブフォルダも検索(&S)", 4);
  HiddenCheck = Check(this, 114, "隠しファイルも含める(&H)", 5);

  // No modal result of its own: the handler closes the dialog once the values are good.
  OKButton = new TButton(this);
  OKButton->SetParent(this);
  OKButton->SetBounds(236, 136, 75, 25);
  OKButton->SetCaption("OK");
  OKButton->SetDefault(true);
  OKButton->SetTabOrder(6);
  OKButton->OnClick = Handler(this, &TFolderAddDialog::OKButtonClick);

  CancelButton = new TButton(this);
  CancelButton->SetParent(this);
  CancelButton->SetBounds(317, 136, 75, 25);
  CancelButton->SetCaption("キャンセル");
  CancelButton->SetModalResult(mrCancel);
  CancelButton->SetCancel(true);
  CancelButton->SetTabOrder(7);

  BrowseDialog = new TFolderDialog(this);
  BrowseDialog->SetTitle("追加するフォルダを選んでください。");
  // Last, because SetChoice writes to five controls that must exist by then. A caller's own
  // SetChoice replaces these default values.
  SetChoice(StoredFolderAdd());
}

// The folder goes through PathForDisplay and comes back through PathFromWide in Choice, so a
// change to one conversion needs the matching change in the other.
void TFolderAddDialog::SetChoice(const StoredFolderAdd& choice) {
  FolderEdit->SetWideText(fileio::PathForDisplay(choice.folder));
  IncludeEdit->SetText(choice.include);
  ExcludeEdit->SetText(choice.exclude);
  SubfolderCheck->SetChecked(choice.subfolders);
  HiddenCheck->SetChecked(choice.hidden);
}

// Reads the controls afresh on each call and checks nothing. The masks stay as typed text, split
// only in OKButtonClick and WalkOptionsOf. Both handlers take the folder from here, so quotes are
// handled alike in each.
StoredFolderAdd TFolderAddDialog::Choice() const {
  StoredFolderAdd choice;
  choice.folder = PastedPath(fileio::PathFromWide(FolderEdit->WideText()));
  choice.include = Utf8(IncludeEdit->WideText());
  choice.exclude = Utf8(ExcludeEdit->WideText());
  choice.subfolders = SubfolderCheck->Checked();
  choice.hidden = HiddenCheck->Checked();
  return choice;
}

// The picker starts on the field's folder, as OK would take it (out of its
// quotes, made absolute); a folder chosen replaces the field.
void TFolderAddDialog::BrowseButtonClick(TObject*) {
  const std::string typed = Choice().folder;
  std::string start;
  // An empty field never reaches MakeAbsolute, and when that call fails the typed text replaces
  // whatever it left in start.
  if (typed.empty() || !files_.MakeAbsolute(typed, start)) start = typed;
  BrowseDialog->SetFolder(start);
  if (!BrowseDialog->Execute()) return;
  FolderEdit->SetWideText(fileio::PathForDisplay(BrowseDialog->Folder()));
}

// The checks in the order of the fields: the folder (given, there, a
// folder that lists), then the masks. A problem gets a box and the focus
// goes to its field.
void TFolderAddDialog::OKButtonClick(TObject*) {
  const StoredFolderAdd choice = Choice();
  // Sets no modal result, so returning through it leaves the dialog open with the fields as typed.
  auto refuse = [](const std::string& text, TEdit* field) {
    MessageDlg(text, mtError, {mbOK}, 0);
    field->SetFocus();
  };
  if (choice.folder.empty()) return refuse("フォルダを指定してください。", FolderEdit);
  std::string folder;
  // A failure here is not reported by itself: the typed path goes on to the checks below, which
  // name it in their box.
  if (!files_.MakeAbsolute(choice.folder, folder)) folder = choice.folder;
  // Filled only to prove that the folder can be listed; the entries are then dropped.
  std::vector<fileio::FolderEntry> entries;
  // Asked before the listing, so that a missing folder gets its own message and not a system error
  // text.
  if (!files_.Exists(folder.c_str()))
    return refuse("フォルダが見つかりません。\n" + folder, FolderEdit);
  if (!files_.ListFolder(folder.c_str(), entries))
    return refuse("フォルダを開けません。\n" + folder + "\n" + fileio::ErrorText(files_.LastError()), FolderEdit);
  // Judged on the split masks, the same form the walk gets. The exclude masks are not checked, as
  // having none is allowed.
  if (SplitMasks(choice.include).empty())
    return refuse("対象のファイル名を指定してください（例: *.txt;*.csv、すべてのファイルは *）。", IncludeEdit);
  // Written back only after the last check, so a refusal leaves the typed folder alone. Choice
  // reads this field, which is how the caller gets the absolute path after mrOk.
  FolderEdit->SetWideText(fileio::PathForDisplay(folder));
  SetModalResult(mrOk);
}

// The folder itself is not part of the options, so the caller must take it from choice. An empty
// include list is not caught here.
FolderWalkOptions WalkOptionsOf(const StoredFolderAdd& choice) {
  FolderWalkOptions options;
  options.includeMasks = SplitMasks(choice.include);
  AddExcludeMasks(choice.exclude, options);
  options.subfolders = choice.subfolders;
  options.hidden = choice.hidden;
  return options;
}
