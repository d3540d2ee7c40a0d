// Edit > 置換ﾘｽﾄ...: the replacement list's dialog, the list in force in
// the main window, and the list kept across starts in the settings file.
//
// While a list is in use the two fields are disabled and the search field
// says so ("置換リスト: 12 組"); what they held is kept and given back when
// the list is put aside. The settings file lives in the user's roaming
// application-data folder; one that is missing, unreadable or garbled
// leaves the defaults (no list), and one that cannot be written is left
// silently: the list still holds until the program ends, and the window
// has no status line where a note would not be in the way.
#include <windows.h>

#include <memory>

#include "app/PairListDialog.h"
#include "app/Unit1.h"
#include "settings/Settings.h"
#include "textfile/FileSystem.h"
#include "textfile/PathText.h"

void TForm1::SetPairList(const StoredPairList& list) {
  const bool wasInUse = pairList_.inUse;
  if (!wasInUse && list.inUse && !list.pairs.empty()) {
    typedSearch_ = Edit1->WideText();
    typedReplacement_ = Edit2->WideText();
  }
  pairList_ = list;
  pairList_.inUse = list.inUse && !list.pairs.empty();
  if (pairList_.inUse) {
    Edit1->SetEnabled(false);
    Edit2->SetEnabled(false);
    Edit1->SetText("置換リスト: " + std::to_string(pairList_.pairs.size()) + " 組");
    Edit2->Clear();
  } else if (wasInUse) {
    Edit1->SetWideText(typedSearch_);
    Edit2->SetWideText(typedReplacement_);
    Edit1->SetEnabled(true);
    Edit2->SetEnabled(true);
  }
}

// The dialog on a copy of the list: OK puts its list in force and keeps
// it in the settings; キャンセル leaves everything as it was.
void TForm1::PairList1Click(TObject*) {
  std::unique_ptr<TPairListDialog> dialog(new TPairListDialog(this, *Files));
  dialog->SetList(pairList_);
  if (dialog->ShowModal() != mrOk) return;
  SetPairList(dialog->List());
  StorePairList();
}

void TForm1::RestorePairList() {
  const std::string path = SettingsPath();
  if (path.empty()) return;
  SetPairList(::RestorePairList(LoadSettings(fileio::SystemFileSystem(), path)));
}

void TForm1::StorePairList() {
  ChangeSettings([this](Settings& settings) { ::StorePairList(settings, pairList_); });
}
