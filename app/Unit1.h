// The main window: the two strings (or the replacement list in their
// place), the Replace button, the progress bar, the file list and the
// menu, with the handlers of every command.
//
// The file list is ListBox1's Items: paths in the path form (UTF-8,
// textfile/PathText.h) in order of arrival. The search and replacement
// strings are the texts of Edit1 and Edit2, as typed (escapes are decoded
// by the run). Besides its components,
// in the designer's order (the added menu items last), the form keeps only
// the state of a pass over the list in progress, the undo of its last run
// (the originals of the files it changed, in memory), the settings in
// force, and the folders dropped that wait for the folder dialog.
#pragma once

#include <cstddef>
#include <deque>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "vcl/Vcl.h"
#include "app/WindowRun.h"
#include "replace/RunResults.h"
#include "settings/FolderAddSetting.h"
#include "settings/HistorySetting.h"
#include "settings/PairListSetting.h"
#include "settings/RunSetting.h"

class RewriteObserver;
class TRunResultsWindow;
class UndoStore;
struct RunOptions;
struct RunTotals;
namespace fileio {
class FileSystem;
}

class TForm1 : public TForm {
 public:  // components, owned by the form
  TProgressBar* ProgressBar1;
  TButton* Button3;
  TEdit* Edit1;
  TEdit* Edit2;
  TLabel* Label1;
  TLabel* Label2;
  TMainMenu* MainMenu1;
  TMenuItem* File1;
  TMenuItem* Close1;
  TMenuItem* Edit3;
  TMenuItem* N1;
  TMenuItem* Replace1;
  TMenuItem* N2;
  TOpenDialog* OpenDialog1;
  TMenuItem* Open1;
  TButton* Button1;
  TMenuItem* About1;
  TMenuItem* About2;
  TPanel* Panel1;
  TListBox* ListBox1;
  TMenuItem* N3;        // Edit > the line below the three commands
  TMenuItem* Preview1;  // Edit > preview (Unit1Preview.cpp)
  TMenuItem* Undo1;     // Edit > undo of the last run (Unit1Undo.cpp)
  TMenuItem* N4;        // Edit > the line below the undo
  TMenuItem* PairList1; // Edit > the replacement list (Unit1PairList.cpp)
  // The settings menu, between Edit and Help (Unit1RunSetting.cpp).
  TMenuItem* Setting1;       // 設定(S)
  TMenuItem* Encoding1;      // > 文字コード, a submenu of three radio items:
  TMenuItem* EncodingAuto1;  //   自動判定
  TMenuItem* EncodingSjis1;  //   シフト JIS
  TMenuItem* EncodingUtf81;  //   UTF-8
  TMenuItem* KeepLineEnds1;  // > 改行コードを保持
  TMenuItem* KeepTime1;      // > 更新日時を保持
  TMenuItem* KeepGoing1;     // > エラーのファイルを飛ばして続ける
  TMenuItem* Backup1;        // > バックアップを作成... (the backup dialog)
  TMenuItem* Durable1;       // > 停電にも備えて書き込む
  TMenuItem* Regex1;         // > 正規表現 (the search is a pattern)
  TMenuItem* ClearHistory1;  // > 入力履歴を消去 (Unit1History.cpp)
  TMenuItem* AddFolder1;     // File > ﾌｫﾙﾀﾞを追加..., below Open1 (Unit1FolderAdd.cpp)
  TMenuItem* Results1;       // Edit > 実行結果..., the last item (Unit1Results.cpp)
  // File > ﾘｽﾄを保存... and ﾘｽﾄを読み込む..., below the folder command, with
  // their dialogs (Unit1ListFile.cpp).
  TMenuItem* SaveList1;
  TMenuItem* LoadList1;
  TSaveDialog* SaveListDialog;
  TOpenDialog* LoadListDialog;
  // The last run's line, at the progress bar's place, shown while the bar
  // is hidden once a run has ended; during a run or a preview, "n / N" right
  // below the bar, where nothing else stands (Unit1Results.cpp).
  TLabel* ResultLabel1;

  // Event handlers
  void FormCreate(TObject* Sender);
  void Button3Click(TObject* Sender);
  void Replace1Click(TObject* Sender);
  void N1Click(TObject* Sender);
  void N2Click(TObject* Sender);
  void Close1Click(TObject* Sender);
  void Open1Click(TObject* Sender);
  void About2Click(TObject* Sender);
  void Button1Click(TObject* Sender);
  void ListBox1DblClick(TObject* Sender);
  void ListBox1KeyDown(TObject* Sender, WORD& Key, TShiftState Shift);
  void Preview1Click(TObject* Sender);
  void Undo1Click(TObject* Sender);
  void PairList1Click(TObject* Sender);
  void EncodingItemClick(TObject* Sender);  // any of the three encoding items
  void KeepLineEnds1Click(TObject* Sender);
  void KeepTime1Click(TObject* Sender);
  void KeepGoing1Click(TObject* Sender);
  void Backup1Click(TObject* Sender);
  void Durable1Click(TObject* Sender);
  void Regex1Click(TObject* Sender);
  void ClearHistory1Click(TObject* Sender);
  void FormKeyDown(TObject* Sender, WORD& Key, TShiftState Shift);
  void AddFolder1Click(TObject* Sender);
  void Results1Click(TObject* Sender);  // the results window, brought to the front
  void SaveList1Click(TObject* Sender);
  void LoadList1Click(TObject* Sender);

 protected:
  // WM_DROPFILES: appends the dropped files to the file list; a dropped
  // folder opens the folder dialog with it, after the drop (Unit1FolderAdd.cpp).
  virtual void WMDropFiles(TMessage& Message);
  // WM_OPENDROPPEDFOLDERS: the folder dialog for each dropped folder
  // waiting, one after the other, unless a pass is in progress.
  void WMOpenDroppedFolders(TMessage& Message);
  // WM_QUERYENDSESSION, WM_ENDSESSION: Windows ends the session; a run in
  // progress stops after the file in hand, as with Esc (Unit1Cancel.cpp).
  void WMEndSession(TMessage& Message);

 public:
  explicit TForm1(TComponent* Owner);
  // Sends WM_DROPFILES to WMDropFiles, the session's end to WMEndSession,
  // WM_OPENDROPPEDFOLDERS to WMOpenDroppedFolders, every other message to TForm.
  void Dispatch(TMessage& Message) override;
  // Posted when dropped folders wait for their dialogs.
  static constexpr UINT WM_OPENDROPPEDFOLDERS = WM_APP + 1;

  // The folder dialog with the values it had last (folder given: with that
  // folder in place of the last one); OK walks the folder and adds the
  // files found (Unit1FolderAdd.cpp). Nothing while a pass is in progress.
  void AddFolder(const std::string& folder = std::string());
  // Dropped folders waiting for their dialogs get them once the message
  // loop comes round (a pass in progress ends first).
  void OpenDroppedFoldersLater();
  // The folder dialog's last values, which its next opening shows.
  const StoredFolderAdd& FolderAddChoice() const { return folderAdd_; }

  // The replace run or the preview's pass in progress (Unit1RunFrame.cpp).
  WindowRun Run;
  // Where the run, the preview and the undo read and write the listed
  // files: the system's (not owned; a test may hand in another).
  fileio::FileSystem* Files;
  // The most bytes of originals (and paths) a run keeps for its undo.
  std::size_t UndoBudget;

  // The replacement list the window holds, and whether it is in use: then
  // the run and the preview apply its pairs, and the two fields, disabled,
  // show "置換リスト: N 組" while they keep the typed text (Unit1PairList.cpp).
  const StoredPairList& PairList() const { return pairList_; }
  bool PairListInUse() const { return pairList_.inUse; }
  // Puts list in force (a list of no pairs is never in use): the fields
  // show it, or get their typed text back when it is put aside. Nothing is
  // written to the settings file.
  void SetPairList(const StoredPairList& list);
  // The settings file, Solmina\settings.ini in the user's application-data
  // folder; "" when the system names no such folder.
  static std::string SettingsPath();

  // The texts a run or a preview took from the two fields go first in
  // their history, which the fields offer and the settings file keeps.
  void RememberTypedStrings();
  const StoredHistory& History() const { return history_; }

  // The last run's results (empty before the first run), and the window
  // that shows them (null until first shown; owned by the form).
  const RunResults& LastResults() const { return lastResults_; }
  TRunResultsWindow* ResultsWindow() const { return resultsWindow_; }
  // The line during a pass: n of total files done, below the bar (at the
  // start and the end, and at most once per kDrawInterval between); and
  // back at the bar's place with the last run's words when the pass ends
  // (hidden before the first run).
  void ShowRunCount(int done, int total);
  void ShowLastRunLine();
  // Opens path (UTF-8) with its associated program, as the list's Enter does.
  void OpenWithItsProgram(const std::string& path);

  // The run's options chosen in the settings menu, which the run, the
  // preview and its lines use (Unit1RunSetting.cpp).
  const StoredRunSetting& RunSetting() const { return runSetting_; }
  // Puts run in force: the menu's checks show it. Nothing is written to
  // the settings file.
  void SetRunSetting(const StoredRunSetting& run);
  // options with the chosen encoding, line ends and date.
  void ApplyRunSetting(RunOptions& options) const;
  // Settings > 停電にも備えて書き込む: the run's journal and files flushed.
  bool DurableWrites() const { return runSetting_.durable; }

 private:
  // A run begins: returns the observer that keeps this run's originals
  // (Unit1Undo.cpp).
  RewriteObserver* StartUndoRecord();
  // The run has ended: its originals replace the last run's, unless it
  // changed no file; the undo item is enabled when files are kept.
  // Returns the note for a run that kept nothing, being over the budget.
  std::string FinishUndoRecord();
  // The box at the end of a stopped run, of one that left files for their
  // encoding (notHeld, their paths), or with the note (Unit1RunEnd.cpp).
  void ShowRunEnd(const RunTotals& totals, int listed, const std::vector<std::string>& notHeld,
                  const std::string& undoNote);

  // A run has ended with results: its line, the menu item, the results
  // window if shown, the taskbar button red after a failure; then, when the
  // run did not do all it was asked (after
  // the boxes of the run), the window by itself, without taking the focus,
  // and the failed entry selected in the file list.
  void TakeRunResults(RunResults results);
  // The results window, made at its first showing.
  TRunResultsWindow& ResultsWindowMade();

  // The list kept in the settings file, put in force at start; a bad one
  // is left alone (Unit1PairList.cpp).
  void RestorePairList();
  // Keeps the list in force in the settings file; a failure is silent.
  void StorePairList();
  // The options kept in the settings file, put in force at start (the
  // defaults for a missing or bad file); and kept there after a change,
  // silently failing (Unit1RunSetting.cpp).
  void RestoreRunSetting();
  void StoreRunSetting();
  // Brings back the file of a run stopped part way before this start, and
  // tells what became of it (Unit1Recovery.cpp).
  void RecoverInterruptedRun();
  // The history kept in the settings file, offered from start (none for a
  // missing or bad file); the fields offer history_ (Unit1History.cpp).
  void RestoreHistory();
  void OfferHistory();
  // Reads the settings file again, lets change set its keys and writes it
  // whole, so that the keys of other settings stay; nothing when the
  // system names no folder, and a failure is silent.
  void ChangeSettings(const std::function<void(Settings&)>& change);
  // The folder dialog's values kept in the settings file, put in force at
  // start; kept there after an OK, silently failing (Unit1FolderAdd.cpp).
  void RestoreFolderAdd();
  void StoreFolderAdd();
  // Walks the folder of choice in the lock of a pass, adds what it found in
  // one update and tells what it could not read, or that it was stopped.
  void WalkAndAdd(const StoredFolderAdd& choice);

  RunResults lastResults_;
  std::string lastRunLine_;                        // "" before the first run
  ULONGLONG countShownAt_ = 0;                     // when "n / N" was last drawn
  StoredRunSetting resultsSetting_;                // the options the last run had
  TRunResultsWindow* resultsWindow_ = nullptr;     // owned by the form
  std::shared_ptr<UndoStore> lastRunUndo_;  // of the last run that changed files
  std::shared_ptr<UndoStore> runUndo_;      // of the run in progress
  StoredPairList pairList_;
  StoredRunSetting runSetting_;
  StoredFolderAdd folderAdd_;
  StoredHistory history_;
  std::deque<std::string> droppedFolders_;  // waiting for their dialogs
  bool openingDroppedFolders_ = false;      // their dialogs are being shown
  // What the fields held when the list was put in use, given back when it is put aside.
  std::wstring typedSearch_, typedReplacement_;
};

extern TForm1* Form1;
