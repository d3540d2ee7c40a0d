// The dialog "ﾌｫﾙﾀﾞを追加" (ﾌｧｲﾙ > ﾌｫﾙﾀﾞを追加..., and a folder dropped on
// the main window): the folder (a field and 参照..., the system's folder
// picker, which starts on the field's folder; the field is taken as
// Explorer gives a path, in quotes or with spaces around it:
// filelist/PastedPath.h), 対象 (include masks, as
// typed: "*.txt;*.csv"), 除外 (exclude masks; one ending in \ or / names
// folders only), the checks サブフォルダも検索 and 隠しファイルも含める,
// and OK (mrOk) and キャンセル (Esc, the close box: mrCancel).
//
// OK closes the dialog only on values a walk can take: a folder field that
// is empty, a folder that does not exist or cannot be listed, or an empty
// 対象 gets a box naming the problem, and the dialog stays open with what
// was typed. The folder is then made absolute, so that the files found
// name the same files whatever the current folder later is. Modal,
// centred on the main window, created for one use.
#pragma once

#include "filelist/FolderWalk.h"
#include "settings/FolderAddSetting.h"
#include "vcl/Vcl.h"

namespace fileio {
class FileSystem;
}

class TFolderAddDialog : public TForm {
 public:  // components, owned by the form
  TLabel* FolderLabel;
  TEdit* FolderEdit;
  TButton* BrowseButton;
  TLabel* IncludeLabel;
  TEdit* IncludeEdit;
  TLabel* ExcludeLabel;
  TEdit* ExcludeEdit;
  TCheckBox* SubfolderCheck;
  TCheckBox* HiddenCheck;
  TButton* OKButton;
  TButton* CancelButton;
  TFolderDialog* BrowseDialog;

  // The folder is looked at through files (not owned).
  TFolderAddDialog(TComponent* Owner, fileio::FileSystem& files);

  // The values shown.
  void SetChoice(const StoredFolderAdd& choice);
  // The values as the dialog holds them now, the folder as PastedPath
  // takes it (after mrOk, absolute).
  StoredFolderAdd Choice() const;

  // Event handlers
  void BrowseButtonClick(TObject* Sender);  // the picker; a choice fills the field
  void OKButtonClick(TObject* Sender);      // checks the values; closes with mrOk when good

 private:
  fileio::FileSystem& files_;
};

// The walk's options for the dialog's values: the include masks (which
// OK never leaves empty), the exclude masks with their folder-only form,
// subfolders and hidden.
FolderWalkOptions WalkOptionsOf(const StoredFolderAdd& choice);
