// The dialog "置換ペア" that the list dialog's 追加 and 編集 open: the
// search and the replacement as typed, with the escapes \n, \t, \\ of the
// main window's fields, and OK, キャンセル. OK takes the pair only when the
// list file would take it: a search that is empty, one already in the list
// or a character code page 932 cannot hold gets a box naming the problem,
// and the dialog stays open with what was typed. Modal, centred on the
// main window, created for one use.
#pragma once

#include <cstddef>
#include <vector>

#include "replace/ReplacePair.h"
#include "vcl/Vcl.h"

class TPairEditDialog : public TForm {
 public:  // components, owned by the form
  TLabel* SearchLabel;
  TEdit* SearchEdit;
  TLabel* ReplacementLabel;
  TEdit* ReplacementEdit;
  TButton* OKButton;
  TButton* CancelButton;

  // pairs: the list the pair is for; replacing: the index of the pair
  // being edited (its texts fill the fields, escaped), or pairs.size() or
  // more for a new pair. pairs must outlive the dialog.
  TPairEditDialog(TComponent* Owner, const std::vector<ReplacePair>& pairs, std::size_t replacing);

  // After mrOk: the pair, Shift-JIS, escapes decoded.
  const ReplacePair& Pair() const { return pair_; }

  // Event handlers
  void OKButtonClick(TObject* Sender);  // checks the pair; closes with mrOk when good

 private:
  const std::vector<ReplacePair>& pairs_;
  std::size_t replacing_;
  ReplacePair pair_;
};
