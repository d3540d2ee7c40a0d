// The fields' history: the last kHistoryLength searches and replacements
// typed, newest first, offered by each field as the user types (the
// edit's own autocomplete), kept in the settings file across starts, and
// cleared by 設定 > 入力履歴を消去(&H). A text enters the history when a run
// or a preview takes it from the field (not while the replacement list is
// in use). A settings file that cannot be read or written stops nothing.
#include "app/Unit1.h"
#include "settings/Settings.h"
#include "textfile/FileSystem.h"

void TForm1::RememberTypedStrings() {
  RememberText(history_.search, Utf8(Edit1->WideText()));
  RememberText(history_.replacement, Utf8(Edit2->WideText()));
  OfferHistory();
  ChangeSettings([this](Settings& settings) { ::StoreHistory(settings, history_); });
}

void TForm1::OfferHistory() {
  Edit1->SetSuggestions(history_.search);
  Edit2->SetSuggestions(history_.replacement);
}

void TForm1::RestoreHistory() {
  const std::string path = SettingsPath();
  if (!path.empty()) history_ = ::RestoreHistory(LoadSettings(fileio::SystemFileSystem(), path));
  OfferHistory();
}

void TForm1::ClearHistory1Click(TObject*) {
  history_ = StoredHistory();
  OfferHistory();
  ChangeSettings([this](Settings& settings) { ::StoreHistory(settings, history_); });
}
