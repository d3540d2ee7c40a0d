// The dialog "置換リスト" (編集 > 置換ﾘｽﾄ...): the pairs of the replacement
// list in a two-column list (検索, 置換: each text with its escapes, as
// typed; a double click on a pair is 編集), the buttons 追加, 編集 (the pair
// dialog, TPairEditDialog), 削除,
// 上へ, 下へ (the selected pair), 読み込み... (a list file: into an empty
// list, or, asked, after the pairs there or in their place), 保存... (the
// pairs as a list file), the check "置換リストを使う",
// and OK (mrOk) and キャンセル (Esc, the close box: mrCancel).
//
// The dialog works on its own copy: the caller hands the list in with
// SetList and takes it back with List after mrOk, so キャンセル changes
// nothing. A list file that cannot be read, or holds a bad line, gets a box
// (with the line's number) and the pairs stay as they were. Saved lists
// are Shift-JIS, the encoding of the files they are for: every pair the
// dialog holds has a code page 932 form, and its bytes are written as they
// are (UTF-8 would fold the code page's duplicate codes into one). The file
// is written whole under a new name and then moved over the chosen one.
// Modal, centred on the main window, created for one use.
#pragma once

#include <string>
#include <vector>

#include "settings/PairListSetting.h"
#include "vcl/Vcl.h"

namespace fileio {
class FileSystem;
}

class TPairListDialog : public TForm {
 public:  // components, owned by the form
  TListView* PairView;
  TButton* AddButton;
  TButton* EditButton;
  TButton* DeleteButton;
  TButton* UpButton;
  TButton* DownButton;
  TButton* LoadButton;
  TButton* SaveButton;
  TCheckBox* UseCheck;
  TButton* OKButton;
  TButton* CancelButton;
  TOpenDialog* LoadDialog;
  TSaveDialog* SaveDialog;

  // List files are read and written through files (not owned).
  TPairListDialog(TComponent* Owner, fileio::FileSystem& files);

  // The pairs shown (the first selected) and the check.
  void SetList(const StoredPairList& list);
  // The pairs as the dialog holds them now, and the check.
  StoredPairList List() const;

  // Event handlers
  void AddButtonClick(TObject* Sender);
  void EditButtonClick(TObject* Sender);
  void DeleteButtonClick(TObject* Sender);
  void UpButtonClick(TObject* Sender);
  void DownButtonClick(TObject* Sender);
  void LoadButtonClick(TObject* Sender);
  void SaveButtonClick(TObject* Sender);
  std::string PairViewData(int item, int column);

 private:
  // Shows the pairs again with row selected (-1: none).
  void ShowPairs(int row);
  // Swaps the selected pair with the one step rows away, the selection following.
  void MoveSelected(int step);

  fileio::FileSystem& files_;
  std::vector<ReplacePair> pairs_;
};
