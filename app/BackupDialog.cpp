// The backup dialog's layout (its form description, in code) and the
// check of its OK button.
#include "app/BackupDialog.h"

#include "settings/RunSetting.h"

TBackupDialog::TBackupDialog(TComponent* Owner) : TForm(Owner) {
  SetCaption("バックアップ");
  SetBorderStyle(bsDialog);
  SetBorderIcons(biSystemMenu);
  SetPosition(poMainFormCenter);
  SetClientSize(300, 96);
  SetFont("ＭＳ Ｐゴシック", -12);

  BackupCheck = new TCheckBox(this);
  BackupCheck->SetParent(this);
  BackupCheck->SetBounds(8, 8, 284, 20);
  BackupCheck->SetCaption("バックアップを作成する(&B)");
  BackupCheck->SetTabOrder(0);

  SuffixLabel = new TLabel(this);
  SuffixLabel->SetParent(this);
  SuffixLabel->SetBounds(8, 40, 0, 12);
  SuffixLabel->SetCaption("ファイル名に付ける文字列");

  SuffixEdit = new TEdit(this);
  SuffixEdit->SetParent(this);
  SuffixEdit->SetBounds(160, 36, 132, 20);
  SuffixEdit->SetTabOrder(1);

  // No modal result of its own: the handler closes the dialog once the suffix is good.
  OKButton = new TButton(this);
  OKButton->SetParent(this);
  OKButton->SetBounds(136, 64, 75, 25);
  OKButton->SetCaption("OK");
  OKButton->SetDefault(true);
  OKButton->SetTabOrder(2);
  OKButton->OnClick = Handler(this, &TBackupDialog::OKButtonClick);

  CancelButton = new TButton(this);
  CancelButton->SetParent(this);
  CancelButton->SetBounds(217, 64, 75, 25);
  CancelButton->SetCaption("キャンセル");
  CancelButton->SetModalResult(mrCancel);
  CancelButton->SetCancel(true);
  CancelButton->SetTabOrder(3);
}

void TBackupDialog::SetChoice(bool backup, const std::string& suffix) {
  BackupCheck->SetChecked(backup);
  SuffixEdit->SetText(suffix);
}

// The suffix is checked whether or not backups are on: it is kept either way.
void TBackupDialog::OKButtonClick(TObject*) {
  if (!IsBackupSuffix(Suffix())) {
    MessageDlg("ファイル名に付ける文字列を指定してください（例: .bak）。", mtError, {mbOK}, 0);
    SuffixEdit->SetFocus();
    return;
  }
  SetModalResult(mrOk);
}
