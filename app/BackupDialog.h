// The dialog "バックアップ" (設定 > バックアップを作成(&B)...): the check
// "バックアップを作成する" and the suffix that the backup's name adds to the
// file's (拡張子, ".bak" by default), and OK (mrOk) and キャンセル (Esc, the
// close box: mrCancel). A backup is the command line's -b: the file's old
// bytes written whole beside it (its path and the suffix) before its
// rewrite. OK refuses an empty suffix with a box, as -b does, and the
// dialog stays. Modal, centred on the main window, created for one use.
#pragma once

#include <string>

#include "vcl/Vcl.h"

class TBackupDialog : public TForm {
 public:  // components, owned by the form
  TCheckBox* BackupCheck;
  TLabel* SuffixLabel;
  TEdit* SuffixEdit;
  TButton* OKButton;
  TButton* CancelButton;

  explicit TBackupDialog(TComponent* Owner);

  // The values shown, and as the dialog holds them (after mrOk, a good suffix).
  void SetChoice(bool backup, const std::string& suffix);
  bool Backup() const { return BackupCheck->Checked(); }
  std::string Suffix() const { return Utf8(SuffixEdit->WideText()); }

  // Event handlers
  void OKButtonClick(TObject* Sender);  // closes with mrOk when the suffix is good
};
