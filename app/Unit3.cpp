// The about box's layout (its form description, in code). It has no
// handlers: OK, Enter and Esc (the one button is default and cancel, as in
// a message box of one OK button) close it with mrOk through the button's
// modal result. Its two last lines name the files the release zip ships
// beside the program (scripts/package.sh): the guide and the changelog.
#include "app/Unit3.h"

#include "SolminaVersion.h"

TAboutBox* AboutBox = nullptr;

namespace {
TLabel* PanelLabel(TAboutBox* box, int left, int top, const char* caption) {
  auto* label = new TLabel(box);
  label->SetParent(box->Panel1);
  label->SetBounds(left, top, 0, 12);
  label->SetCaption(caption);
  return label;
}
}  // namespace

TAboutBox::TAboutBox(TComponent* Owner) : TForm(Owner) {
  SetCaption("ﾊﾞｰｼﾞｮﾝ情報");
  SetBorderStyle(bsDialog);
  SetBorderIcons(biSystemMenu);
  SetPosition(poScreenCenter);
  SetClientSize(298, 182);
  SetFont("ＭＳ Ｐゴシック", -12);

  Panel1 = new TPanel(this);
  Panel1->SetParent(this);
  Panel1->SetBounds(8, 8, 281, 129);
  Panel1->SetBevelOuter(bvLowered);
  Panel1->SetBevelInner(bvRaised);
  Panel1->SetTabOrder(0);

  ProgramIcon = new TImage(this);
  ProgramIcon->SetParent(Panel1);
  ProgramIcon->SetBounds(8, 8, 65, 57);
  ProgramIcon->SetStretch(true);
  ProgramIcon->SetIcon(Application->Icon());

  ProductName = PanelLabel(this, 88, 16, "ソルミナ");
  Version = PanelLabel(this, 88, 40, "Version " SOLMINA_VERSION);
  Copyright = PanelLabel(this, 32, 71, "Copyright (C) 2024 ソルミナ開発チーム");

  OKButton = new TButton(this);
  OKButton->SetParent(this);
  OKButton->SetBounds(111, 151, 75, 25);
  OKButton->SetCaption("OK");
  OKButton->SetDefault(true);
  OKButton->SetCancel(true);
  OKButton->SetModalResult(mrOk);
  OKButton->SetTabOrder(1);

  Label1 = PanelLabel(this, 33, 88, "使い方: 同梱の guide-ja.txt");
  Label2 = PanelLabel(this, 32, 104, "変更履歴: 同梱の CHANGELOG.txt");
}
