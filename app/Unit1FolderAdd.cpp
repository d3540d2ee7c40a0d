// ﾌｧｲﾙ > ﾌｫﾙﾀﾞを追加... (Ctrl+Shift+O) and a folder dropped on the window:
// the folder dialog, the walk of the folder (filelist/FolderWalk.h)
// through the window's file system, and the files found added to the list.
//
// The walk runs in the lock of a pass (Unit1RunFrame.h): the inputs are
// locked, the progress bar steps as folders are listed (round and round:
// how many folders a tree holds is not known before it is walked), and
// Esc stops the walk after the folder in hand; what was found up to there
// is added. A file already in the list, under any name, is not added
// again (ListedFiles), nor one the walk meets twice. The files go
// into the list in one update, so 100,000 of them cost one redraw. A box
// after the walk names the folders that could not be read (their files
// are left out, the rest is added), says that a stopped walk was stopped,
// or that nothing was found.
//
// The dialog's values are remembered across starts in the settings file;
// one that cannot be read gives the defaults, one that cannot be written
// is passed over in silence, the values still kept until the program ends.
#include <memory>
#include <string>
#include <vector>

#include "app/CountText.h"
#include "app/NameLines.h"
#include "app/FolderAddDialog.h"
#include "app/Unit1.h"
#include "app/Unit1RunFrame.h"
#include "settings/Settings.h"
#include "textfile/FileSystem.h"

namespace {

// The walk as the window sees it: messages are let through (Esc among
// them) and the bar steps after the first folder, then at most every
// kPassMs. Measured under Wine on the tree of 100,000 files in 1,000
// folders: a pass per folder, or every 25 ms, made the walk about 1.5
// times the command line's (the bar's drawing goes through the X server);
// every 100 ms it takes the command line's time. A stop asked is a stop.
class WindowWalkSink : public FolderWalkSink {
 public:
  explicit WindowWalkSink(TForm1& form) : form_(form) {}
  void FolderListed(std::size_t, std::size_t) override {
    const DWORD now = GetTickCount();
    if (passes_ > 0 && now - lastPass_ < kPassMs) return;
    lastPass_ = now;
    ++passes_;
    Application->ProcessMessages();
    form_.ProgressBar1->SetPosition(passes_ % (kBarSteps + 1));
  }
  bool StopRequested() override { return form_.Run.StopRequested(); }
  static constexpr int kBarSteps = 100;
  static constexpr DWORD kPassMs = 100;

 private:
  TForm1& form_;
  int passes_ = 0;
  DWORD lastPass_ = 0;
};

// The box's text after a walk: empty when everything went well.
std::string WalkEndText(const FolderWalkResult& walk) {
  std::string text;
  if (walk.stopped) text = "中止しました\n追加したファイル: " + CountText(walk.filesFound);
  else if (walk.filesFound == 0 && walk.unreadable.empty()) text = "追加するファイルは見つかりませんでした。";
  if (!walk.unreadable.empty()) {
    text += (text.empty() ? "" : "\n\n") + CountText(walk.unreadable.size()) +
            " 個のフォルダを読めませんでした（その中のファイルは追加していません）:";
    text += NameLines(walk.unreadable.size(), [&walk](std::size_t i) {
      return walk.unreadable[i].path + ": " + fileio::ErrorText(walk.unreadable[i].systemError);
    });
  }
  return text;
}

}  // namespace

void TForm1::AddFolder1Click(TObject*) { AddFolder(); }

// The dialog works on a copy of the values: キャンセル keeps the last ones.
void TForm1::AddFolder(const std::string& folder) {
  if (Run.Active()) return;
  std::unique_ptr<TFolderAddDialog> dialog(new TFolderAddDialog(this, *Files));
  StoredFolderAdd shown = folderAdd_;
  if (!folder.empty()) shown.folder = folder;
  dialog->SetChoice(shown);
  if (dialog->ShowModal() != mrOk) return;
  folderAdd_ = dialog->Choice();
  dialog.reset();
  StoreFolderAdd();
  WalkAndAdd(folderAdd_);
}

void TForm1::WalkAndAdd(const StoredFolderAdd& choice) {
  std::vector<std::string> found;
  FolderWalkResult walk;
  {
    RunLock lock(*this);
    ProgressBar1->SetMax(WindowWalkSink::kBarSteps);
    ProgressBar1->SetPosition(0);
    ProgressBar1->SetVisible(true);
    TListBoxStrings& items = *ListBox1->Items;
    ListedFiles listed = items.Count() == 0 ? ListedFiles::ForOneWalk(*Files) : ListedFiles(*Files);
    std::vector<std::string> listedPaths;
    for (int i = 0; i < items.Count(); ++i) listedPaths.push_back(items.Strings(i));
    listed.AddAll(listedPaths);
    WindowWalkSink sink(*this);
    walk = WalkFolder(*Files, choice.folder, WalkOptionsOf(choice), listed, found, sink);
    items.AddAll(found);
  }
  const std::string text = WalkEndText(walk);
  if (!text.empty() && !Application->Terminated())
    CaptionedMessageDlg("確認", text, walk.unreadable.empty() ? mtInformation : mtWarning, {mbOK});
}

void TForm1::OpenDroppedFoldersLater() {
  if (!droppedFolders_.empty()) PostMessageW(Handle(), WM_OPENDROPPEDFOLDERS, 0, 0);
}

// One dialog after the other; a pass in progress (a run, or a dialog's
// walk) posts the message again when it ends. A message that comes while
// the dialogs are being shown is left to the loop that shows them.
void TForm1::WMOpenDroppedFolders(TMessage& Message) {
  Message.Result = 0;
  if (openingDroppedFolders_) return;
  openingDroppedFolders_ = true;
  struct Done {
    bool& flag;
    ~Done() { flag = false; }
  } done{openingDroppedFolders_};
  while (!droppedFolders_.empty() && !Run.Active() && !Application->Terminated()) {
    const std::string folder = droppedFolders_.front();
    droppedFolders_.pop_front();
    AddFolder(folder);
  }
}

void TForm1::RestoreFolderAdd() {
  const std::string path = SettingsPath();
  if (path.empty()) return;
  folderAdd_ = ::RestoreFolderAdd(LoadSettings(fileio::SystemFileSystem(), path));
}

void TForm1::StoreFolderAdd() {
  ChangeSettings([this](Settings& settings) { ::StoreFolderAdd(settings, folderAdd_); });
}
