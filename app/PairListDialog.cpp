// The list dialog's layout (its form description, in code) and its
// buttons: the pairs edited in place, read from and written to list files.
#include "app/PairListDialog.h"

#include <memory>
#include <utility>

#include "app/PairEditDialog.h"
#include "app/PairListText.h"
#include "replace/Backup.h"
#include "textfile/FileRead.h"
#include "textfile/PathText.h"

namespace {

const char kListFilter[] = "置換リスト (*.txt)|*.txt|すべて (*)|*";

TButton* SideButton(TPairListDialog* dialog, int top, const char* caption, int tabOrder) {
  auto* button = new TButton(dialog);
  button->SetParent(dialog);
  button->SetBounds(384, top, 88, 25);
  button->SetCaption(caption);
  button->SetTabOrder(tabOrder);
  return button;
}

}  // namespace

TPairListDialog::TPairListDialog(TComponent* Owner, fileio::FileSystem& files) : TForm(Owner), files_(files) {
  SetCaption("置換リスト");
  SetBorderStyle(bsDialog);
  SetBorderIcons(biSystemMenu);
  SetPosition(poMainFormCenter);
  SetClientSize(480, 300);
  SetFont("ＭＳ Ｐゴシック", -12);

  PairView = new TListView(this);
  PairView->SetParent(this);
  PairView->SetBounds(8, 8, 368, 252);
  PairView->SetTabOrder(0);
  PairView->AddColumn("検索", 180);
  PairView->AddColumn("置換", 180);
  PairView->SetStretchColumn(1);
  PairView->OnData = [this](int item, int column) { return PairViewData(item, column); };
  PairView->OnDblClick = Handler(this, &TPairListDialog::EditButtonClick);  // as 編集

  AddButton = SideButton(this, 8, "追加(&A)", 1);
  AddButton->OnClick = Handler(this, &TPairListDialog::AddButtonClick);
  EditButton = SideButton(this, 38, "編集(&E)", 2);
  EditButton->OnClick = Handler(this, &TPairListDialog::EditButtonClick);
  DeleteButton = SideButton(this, 68, "削除(&D)", 3);
  DeleteButton->OnClick = Handler(this, &TPairListDialog::DeleteButtonClick);
  UpButton = SideButton(this, 106, "上へ(&U)", 4);
  UpButton->OnClick = Handler(this, &TPairListDialog::UpButtonClick);
  DownButton = SideButton(this, 136, "下へ(&N)", 5);
  DownButton->OnClick = Handler(this, &TPairListDialog::DownButtonClick);
  LoadButton = SideButton(this, 174, "読み込み(&O)...", 6);
  LoadButton->OnClick = Handler(this, &TPairListDialog::LoadButtonClick);
  SaveButton = SideButton(this, 204, "保存(&S)...", 7);
  SaveButton->OnClick = Handler(this, &TPairListDialog::SaveButtonClick);

  UseCheck = new TCheckBox(this);
  UseCheck->SetParent(this);
  UseCheck->SetBounds(8, 272, 200, 20);
  UseCheck->SetCaption("置換リストを使う(&R)");
  UseCheck->SetTabOrder(8);

  OKButton = new TButton(this);
  OKButton->SetParent(this);
  OKButton->SetBounds(316, 268, 75, 25);
  OKButton->SetCaption("OK");
  OKButton->SetDefault(true);
  OKButton->SetModalResult(mrOk);
  OKButton->SetTabOrder(9);

  CancelButton = new TButton(this);
  CancelButton->SetParent(this);
  CancelButton->SetBounds(397, 268, 75, 25);
  CancelButton->SetCaption("キャンセル");
  CancelButton->SetModalResult(mrCancel);
  CancelButton->SetCancel(true);
  CancelButton->SetTabOrder(10);

  LoadDialog = new TOpenDialog(this);
  LoadDialog->SetFilter(kListFilter);
  LoadDialog->SetOptions(ofHideReadOnly | ofFileMustExist);
  SaveDialog = new TSaveDialog(this);
  SaveDialog->SetFilter(kListFilter);
  SaveDialog->SetDefaultExt("txt");
  SaveDialog->SetOptions(ofHideReadOnly);
}

void TPairListDialog::SetList(const StoredPairList& list) {
  pairs_ = list.pairs;
  UseCheck->SetChecked(list.inUse);
  ShowPairs(pairs_.empty() ? -1 : 0);
}

StoredPairList TPairListDialog::List() const {
  StoredPairList list;
  list.pairs = pairs_;
  list.inUse = UseCheck->Checked();
  return list;
}

// Each text with its escapes, as it is typed in the pair dialog.
std::string TPairListDialog::PairViewData(int item, int column) {
  if (item < 0 || static_cast<std::size_t>(item) >= pairs_.size()) return std::string();
  const ReplacePair& pair = pairs_[static_cast<std::size_t>(item)];
  return EscapedPairField(column == 0 ? pair.search : pair.replacement, true);
}

void TPairListDialog::ShowPairs(int row) {
  PairView->SetItemCount(static_cast<int>(pairs_.size()));
  PairView->SetItemIndex(row);
  if (row >= 0) PairView->MakeVisible(row);
}

// A new pair goes at the end, selected.
void TPairListDialog::AddButtonClick(TObject*) {
  std::unique_ptr<TPairEditDialog> edit(new TPairEditDialog(this, pairs_, pairs_.size()));
  if (edit->ShowModal() != mrOk) return;
  pairs_.push_back(edit->Pair());
  ShowPairs(static_cast<int>(pairs_.size()) - 1);
}

// The selected pair; nothing without a selection.
void TPairListDialog::EditButtonClick(TObject*) {
  const int row = PairView->ItemIndex();
  if (row < 0) return;
  std::unique_ptr<TPairEditDialog> edit(new TPairEditDialog(this, pairs_, static_cast<std::size_t>(row)));
  if (edit->ShowModal() != mrOk) return;
  pairs_[static_cast<std::size_t>(row)] = edit->Pair();
  ShowPairs(row);
}

// The selected pair goes; the one that takes its place (else the last) is selected.
void TPairListDialog::DeleteButtonClick(TObject*) {
  const int row = PairView->ItemIndex();
  if (row < 0) return;
  pairs_.erase(pairs_.begin() + row);
  ShowPairs(std::min(row, static_cast<int>(pairs_.size()) - 1));
}

void TPairListDialog::UpButtonClick(TObject*) { MoveSelected(-1); }

void TPairListDialog::DownButtonClick(TObject*) { MoveSelected(1); }

// Nothing at either end of the list or without a selection.
void TPairListDialog::MoveSelected(int step) {
  const int row = PairView->ItemIndex(), to = row + step;
  if (row < 0 || to < 0 || to >= static_cast<int>(pairs_.size())) return;
  std::swap(pairs_[static_cast<std::size_t>(row)], pairs_[static_cast<std::size_t>(to)]);
  ShowPairs(to);
}

// The chosen file's pairs replace the dialog's, or a box says why not.
void TPairListDialog::LoadButtonClick(TObject*) {
  if (!LoadDialog->Execute()) return;
  const std::string path = fileio::PathFromWide(LoadDialog->Files().front());
  FileBuffer buffer;
  std::size_t size = 0;
  if (ReadWholeFile(files_, path.c_str(), buffer, &size) != TextReadStatus::Ok) {
    MessageDlg("置換リストを読み込めません。\n" + path + "\n置換リストは変わっていません。", mtError, {mbOK}, 0);
    return;
  }
  const PairListRead read = ParsePairList(std::string(buffer.Data(), size), PairListForm::Unicode);
  if (!read.ok) {
    const std::string where = read.line > 0 ? std::to_string(read.line) + " 行目: " : std::string();
    MessageDlg("置換リストを読み込めません。\n" + path + "\n" + where +
                   PairProblemText(read.problem, read.firstLine - 1, read.detail) + "\n置換リストは変わっていません。",
               mtError, {mbOK}, 0);
    return;
  }
  if (pairs_.empty()) {
    pairs_ = read.pairs;
    ShowPairs(0);
    return;
  }
  // Pairs there already: added after them (the answer that loses nothing,
  // so the default one), or replaced by the file's.
  const int answer =
      MessageDlg("読み込んだ " + std::to_string(read.pairs.size()) + " 組を、いまの " + std::to_string(pairs_.size()) +
                     " 組の後ろに加えますか？\n「いいえ」: いまの組を、読み込んだ組で置き換えます。",
                 mtConfirmation, {mbYes, mbNo, mbCancel}, 0);
  if (answer == mrNo) {
    pairs_ = read.pairs;
    ShowPairs(0);
    return;
  }
  if (answer != mrYes) return;
  std::vector<ReplacePair> joined = pairs_;
  for (std::size_t i = 0; i < read.pairs.size(); ++i) {
    std::size_t other = 0;
    if (CheckPair(joined, read.pairs[i], joined.size(), &other) == PairListProblem::DuplicateSearch) {
      MessageDlg("置換リストに加えられません。\n" + path + "\n" + std::to_string(i + 1) + " 組目の検索文字列は、いまの " +
                     std::to_string(other + 1) + " 組目と同じです。\n置換リストは変わっていません。",
                 mtError, {mbOK}, 0);
      return;
    }
    joined.push_back(read.pairs[i]);
  }
  const int first = static_cast<int>(pairs_.size());
  pairs_ = std::move(joined);
  ShowPairs(first);  // the first pair added
}

// A list without a pair, which no reader takes, is named before any
// dialog, and nothing is written. The file is Shift-JIS when code page 932
// holds every pair, else UTF-8 with its mark (PairListFileTextOfUnicode);
// a search starting with '#' is written "\#" so that it reads back.
void TPairListDialog::SaveButtonClick(TObject*) {
  if (pairs_.empty()) {
    MessageDlg("置換リストに組がありません。\n保存しませんでした。", mtError, {mbOK}, 0);
    return;
  }
  if (!SaveDialog->Execute()) return;
  const std::string path = fileio::PathFromWide(SaveDialog->Files().front());
  const std::string text = PairListFileTextOfUnicode(pairs_);
  // Written as a backup is: whole under a new name first, then moved over.
  if (!WriteBackup(files_, path, text.data(), text.size()))
    MessageDlg("置換リストを保存できません。\n" + path + "\n" + fileio::ErrorText(files_.LastError()), mtError,
               {mbOK}, 0);
}
