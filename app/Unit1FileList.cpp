// The main window's file list: how paths enter it (the command line, drops,
// the open dialog; folders: Unit1FolderAdd.cpp) and the commands on it (remove, open with the associated
// program, clear). Entries are paths in the path form (UTF-8,
// textfile/PathText.h), which holds every name the system delivers in
// UTF-16: each is added whole, whatever its length or characters, and never
// as a different file's name.
#include "app/Unit1.h"

#include <shellapi.h>

#include "filelist/LongPathName.h"
#include "textfile/PathText.h"

namespace {

// The i-th name of a drop, whole: the drop is asked for its length first.
std::wstring DroppedName(HDROP drop, UINT index) {
  UINT length = DragQueryFileW(drop, index, nullptr, 0);
  std::wstring name(length + 1, L'\0');
  UINT copied = DragQueryFileW(drop, index, &name[0], length + 1);
  name.resize(copied);
  return name;
}

bool IsFolder(const std::wstring& name) {
  const DWORD attributes = GetFileAttributesW(fileio::SystemPath(fileio::PathFromWide(name)).c_str());
  return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY);
}

// Appends every file of the drop in its order, and every folder to
// folders, then releases the drop, also when the list refuses an entry
// half-way.
void AppendDrop(HDROP drop, TListBoxStrings& items, std::deque<std::string>& folders) {
  struct Release {
    HDROP drop;
    ~Release() { DragFinish(drop); }
  } release{drop};
  UINT count = DragQueryFileW(drop, 0xFFFFFFFF, nullptr, 0);
  TListUpdate update(items);
  for (UINT i = 0; i < count; ++i) {
    const std::wstring name = DroppedName(drop, i);
    if (IsFolder(name)) folders.push_back(fileio::PathFromWide(name));
    else items.Add(fileio::PathFromWide(name));
  }
}

}  // namespace

// At creation, before the window shows: the window becomes a drop target,
// then every command-line argument is added in its long form (as typed when
// it cannot be expanded); then the replacement list kept in the settings
// comes back.
void TForm1::FormCreate(TObject*) {
  DragAcceptFiles(Handle(), TRUE);
  {
    TListUpdate update(*ListBox1->Items);
    for (int i = 1; i <= ParamCount(); ++i) {
      std::string path = ParamStr(i);
      ToLongPathName(path);
      ListBox1->Items->Add(path);
    }
  }
  RestorePairList();
  RestoreRunSetting();
  RestoreFolderAdd();
  RecoverInterruptedRun();
  RestoreHistory();
}

// Dropped files go in as delivered: no expansion, no check. Drops during a
// run arrive while it lets messages through and are processed by it. A
// dropped folder is no file a run could open: it waits for the folder
// dialog, which comes once the drop is done (and a pass has ended).
void TForm1::WMDropFiles(TMessage& Message) {
  AppendDrop(reinterpret_cast<HDROP>(Message.WParam), *ListBox1->Items, droppedFolders_);
  TForm::Dispatch(Message);
  if (!Run.Active()) OpenDroppedFoldersLater();
}

// File > open: the chosen files' full paths, in the dialog's order; a
// cancelled dialog adds nothing.
void TForm1::Open1Click(TObject*) {
  if (!OpenDialog1->Execute()) return;
  TListUpdate update(*ListBox1->Items);
  for (const std::wstring& name : OpenDialog1->Files())
    ListBox1->Items->Add(fileio::PathFromWide(name));
}

// Delete removes the selected entries (the entry that moves up into a freed
// place is looked at too); Enter opens them. The key is not consumed.
void TForm1::ListBox1KeyDown(TObject* Sender, WORD& Key, TShiftState) {
  if (Key == VK_DELETE) {
    for (int i = 0; i < ListBox1->Items->Count();) {
      if (ListBox1->Selected(i))
        ListBox1->Items->Delete(i);
      else
        ++i;
    }
  }
  if (Key == VK_RETURN) ListBox1DblClick(Sender);
}

// Opens every selected entry with its associated program, the path in
// UTF-16 as the file system takes it (\\?\ for a long one). The outcome is
// not looked at: the shell reports its own failures, if any.
void TForm1::ListBox1DblClick(TObject*) {
  for (int i = 0; i < ListBox1->Items->Count(); ++i)
    if (ListBox1->Selected(i)) OpenWithItsProgram(ListBox1->Items->Strings(i));
}

void TForm1::OpenWithItsProgram(const std::string& path) {
  const std::wstring system = fileio::SystemPath(path);
  Outside().shellExecute(Handle(), L"Open", system.c_str(), nullptr, L"C:\\Windows\\", SW_SHOW);
}

// The clear-list button and Ctrl+Del: empty the list without asking.
void TForm1::Button1Click(TObject*) { ListBox1->Clear(); }

void TForm1::N1Click(TObject*) { ListBox1->Clear(); }
