// Settings > 文字コード, 改行コードを保持, 更新日時を保持, エラーのファイルを
// 飛ばして続ける, バックアップを作成..., 停電にも備えて書き込む: the run's options
// chosen in the menu, used by the run and the preview, and kept across
// starts in the settings file (with the place of that file, which the
// replacement list shares).
//
// The defaults (自動判定, line ends and dates not kept) hold until a choice
// is made, and whenever the file is missing, unreadable or garbled. A file
// that cannot be written is left silently, as for the list: the choice
// still holds until the program ends.
#include <windows.h>

#include <memory>

#include "app/BackupDialog.h"
#include "app/Unit1.h"
#include "replace/RunVocabulary.h"
#include "settings/Settings.h"
#include "textfile/FileSystem.h"
#include "textfile/PathText.h"

namespace {

// The folder of the settings file, made when it is missing (a failure
// shows when the file is written).
void MakeFolderOf(const std::string& path) {
  const std::size_t slash = path.find_last_of('\\');
  if (slash != std::string::npos) CreateDirectoryW(fileio::SystemPath(path.substr(0, slash)).c_str(), nullptr);
}

}  // namespace

std::string TForm1::SettingsPath() {
  const std::string folder = Outside().appDataFolder ? Outside().appDataFolder() : std::string();
  return folder.empty() ? std::string() : folder + "\\Solmina\\settings.ini";
}

void TForm1::ChangeSettings(const std::function<void(Settings&)>& change) {
  const std::string path = SettingsPath();
  if (path.empty()) return;
  Settings settings = LoadSettings(fileio::SystemFileSystem(), path);
  change(settings);
  MakeFolderOf(path);
  SaveSettings(fileio::SystemFileSystem(), path, settings);
}

void TForm1::SetRunSetting(const StoredRunSetting& run) {
  runSetting_ = run;
  EncodingAuto1->SetChecked(run.encoding == EncodingChoice::Auto);
  EncodingSjis1->SetChecked(run.encoding == EncodingChoice::ShiftJis);
  EncodingUtf81->SetChecked(run.encoding == EncodingChoice::Utf8);
  KeepLineEnds1->SetChecked(run.keepLineEnds);
  KeepTime1->SetChecked(run.keepModificationTime);
  KeepGoing1->SetChecked(run.keepGoing);
  Backup1->SetChecked(run.backup);
  Durable1->SetChecked(run.durable);
  Regex1->SetChecked(run.regex);
}

void TForm1::ApplyRunSetting(RunOptions& options) const {
  options.encoding = runSetting_.encoding;
  options.keepLineEnds = runSetting_.keepLineEnds;
  options.keepModificationTime = runSetting_.keepModificationTime;
  options.keepGoing = runSetting_.keepGoing;
  options.backupSuffix = runSetting_.backup ? runSetting_.backupSuffix : std::string();
}

// The item clicked is the choice; a click on the one checked changes nothing.
void TForm1::EncodingItemClick(TObject* Sender) {
  StoredRunSetting run = runSetting_;
  if (Sender == EncodingAuto1) run.encoding = EncodingChoice::Auto;
  if (Sender == EncodingSjis1) run.encoding = EncodingChoice::ShiftJis;
  if (Sender == EncodingUtf81) run.encoding = EncodingChoice::Utf8;
  SetRunSetting(run);
  StoreRunSetting();
}

void TForm1::KeepLineEnds1Click(TObject*) {
  StoredRunSetting run = runSetting_;
  run.keepLineEnds = !run.keepLineEnds;
  SetRunSetting(run);
  StoreRunSetting();
}

void TForm1::KeepTime1Click(TObject*) {
  StoredRunSetting run = runSetting_;
  run.keepModificationTime = !run.keepModificationTime;
  SetRunSetting(run);
  StoreRunSetting();
}

void TForm1::KeepGoing1Click(TObject*) {
  StoredRunSetting run = runSetting_;
  run.keepGoing = !run.keepGoing;
  SetRunSetting(run);
  StoreRunSetting();
}

// The dialog with the setting in force; OK puts its values in force.
void TForm1::Backup1Click(TObject*) {
  std::unique_ptr<TBackupDialog> dialog(new TBackupDialog(this));
  dialog->SetChoice(runSetting_.backup, runSetting_.backupSuffix);
  if (dialog->ShowModal() != mrOk) return;
  StoredRunSetting run = runSetting_;
  run.backup = dialog->Backup();
  run.backupSuffix = dialog->Suffix();
  SetRunSetting(run);
  StoreRunSetting();
}

void TForm1::Regex1Click(TObject*) {
  StoredRunSetting run = runSetting_;
  run.regex = !run.regex;
  SetRunSetting(run);
  StoreRunSetting();
  ShowLastRunLine();
}

void TForm1::Durable1Click(TObject*) {
  StoredRunSetting run = runSetting_;
  run.durable = !run.durable;
  SetRunSetting(run);
  StoreRunSetting();
}

void TForm1::RestoreRunSetting() {
  const std::string path = SettingsPath();
  if (path.empty()) return;
  SetRunSetting(::RestoreRunSetting(LoadSettings(fileio::SystemFileSystem(), path)));
  ShowLastRunLine();
}

void TForm1::StoreRunSetting() {
  ChangeSettings([this](Settings& settings) { ::StoreRunSetting(settings, runSetting_); });
}
