// The pair dialog's layout (its form description, in code) and the check
// of its OK button.
#include "app/PairEditDialog.h"

#include "app/PairListText.h"
#include "engine/TextEngine.h"

namespace {

// The text of a field as code page 932 bytes, escapes decoded; false
// (after a box that names the field) when a character has no such form.
bool FieldPairText(TEdit& field, const char* fieldName, std::string& out) {
  std::string typed;
  if (NarrowToCp932(field.WideText(), typed)) {
    out = DecodeEscapes(typed);
    return true;
  }
  MessageDlg(std::string(fieldName) + "に、シフトJISで表せない文字があります。", mtError, {mbOK}, 0);
  field.SetFocus();
  return false;
}

}  // namespace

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
    SearchEdit->SetText(Utf8OfShiftJis(EscapedPairField(pairs_[replacing_].search)));
    ReplacementEdit->SetText(Utf8OfShiftJis(EscapedPairField(pairs_[replacing_].replacement)));
  }
}

// The checks of a list file's line, in its order: the characters, then an
// empty search, then a search already in the list.
void TPairEditDialog::OKButtonClick(TObject*) {
  ReplacePair pair;
  if (!FieldPairText(*SearchEdit, "検索文字列", pair.search) ||
      !FieldPairText(*ReplacementEdit, "置換文字列", pair.replacement))
    return;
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
