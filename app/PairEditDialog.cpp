// The pair dialog's layout (its form description, in code) and the check
// of its OK button.
#include "app/PairEditDialog.h"

#include "app/PairListText.h"
#include "engine/DecodeEscapes.h"

TPairEditDialog::TPairEditDialog(TComponent* Owner, const std::vector<ReplacePair>& pairs, std::size_t replacing)
    : TForm(Owner), pairs_(pairs), replacing_(replacing) {
  SetCaption("置換ペア");
  SetBorderStyle(bsDialog);
  SetBorderIcons(biSystemMenu);
  SetPosition(poMainFormCenter);
  SetClientSize(360, 104);
  SetFont("ＭＳ Ｐゴシック", -12);

  SearchLabel = new TLabel(this);
  SearchLabel->SetParent(this);
  SearchLabel->SetBounds(8, 12, 0, 12);
  SearchLabel->SetCaption("検索");

  SearchEdit = new TEdit(this);
  SearchEdit->SetParent(this);
  SearchEdit->SetBounds(48, 8, 304, 20);
  SearchEdit->SetTabOrder(0);

  ReplacementLabel = new TLabel(this);
  ReplacementLabel->SetParent(this);
  ReplacementLabel->SetBounds(8, 42, 0, 12);
  ReplacementLabel->SetCaption("置換");

  ReplacementEdit = new TEdit(this);
  ReplacementEdit->SetParent(this);
  ReplacementEdit->SetBounds(48, 38, 304, 20);
  ReplacementEdit->SetTabOrder(1);

  // No modal result of its own: the handler closes the dialog once the pair is good.
  OKButton = new TButton(this);
  OKButton->SetParent(this);
  OKButton->SetBounds(196, 72, 75, 25);
  OKButton->SetCaption("OK");
  OKButton->SetDefault(true);
  OKButton->SetTabOrder(2);
  OKButton->OnClick = Handler(this, &TPairEditDialog::OKButtonClick);

  CancelButton = new TButton(this);
  CancelButton->SetParent(this);
  CancelButton->SetBounds(277, 72, 75, 25);
  CancelButton->SetCaption("キャンセル");
  CancelButton->SetModalResult(mrCancel);
  CancelButton->SetCancel(true);
  CancelButton->SetTabOrder(3);

  if (replacing_ < pairs_.size()) {
    SearchEdit->SetText(EscapedPairField(pairs_[replacing_].search, true));
    ReplacementEdit->SetText(EscapedPairField(pairs_[replacing_].replacement, true));
  }
}

// The checks of a list file's line, in its order: an empty search, then a
// search already in the list. Any character may stand in a pair, as in the
// fields; a run that reads every file as Shift-JIS refuses the list then.
void TPairEditDialog::OKButtonClick(TObject*) {
  ReplacePair pair{DecodeEscapesUtf8(Utf8(SearchEdit->WideText())),
                   DecodeEscapesUtf8(Utf8(ReplacementEdit->WideText()))};
  std::size_t other = 0;
  const PairListProblem problem = CheckPair(pairs_, pair, replacing_, &other);
  if (problem != PairListProblem::None) {
    MessageDlg(PairProblemText(problem, other, "") + "。", mtError, {mbOK}, 0);
    SearchEdit->SetFocus();
    return;
  }
  pair_ = std::move(pair);
  SetModalResult(mrOk);
}
