// ﾌｧｲﾙ > ﾌｫﾙﾀﾞを追加... as its users meet it: the item below ﾌｧｲﾙを開く
// with Ctrl+Shift+O, the dialog's fields and checks (each one reaching the
// walk), 参照... (through the seam, and the real picker driven from a
// second thread), a folder that does not exist, the values remembered
// across starts (and a settings file that cannot be written), a folder
// drop opening the dialog, Esc during a walk, and 100,000 files going into
// the list in one update.
#include <windows.h>
#include <commctrl.h>
#include <shlobj.h>

#include <cstdio>
#include <cstdlib>
#include <functional>
#include <memory>
#include <thread>

#include "app/FolderAddDialog.h"
#include "tests/common/OtherNames.h"
#include "tests/gui/MainWindowFixture.h"
#include "tests/gui/RunObserver.h"
#include "tests/gui/WhenShown.h"
#include "textfile/PathText.h"

using guitest::PressKeys;

namespace {

void Click(TButton* button) { SendMessageW(button->Handle(), BM_CLICK, 0, 0); }

// The dialog's values as the test wants them, put into its controls.
void Fill(TFolderAddDialog& dialog, const StoredFolderAdd& values) {
  dialog.FolderEdit->SetWideText(fileio::PathForDisplay(values.folder));
  dialog.IncludeEdit->SetText(values.include);
  dialog.ExcludeEdit->SetText(values.exclude);
  dialog.SubfolderCheck->SetChecked(values.subfolders);
  dialog.HiddenCheck->SetChecked(values.hidden);
}

// What the dialog shows: folder|include|exclude|subfolders hidden.
std::string Shown(TFolderAddDialog& dialog) {
  return guitest::WindowText(dialog.FolderEdit->Handle()) + "|" + guitest::WindowText(dialog.IncludeEdit->Handle()) +
         "|" + guitest::WindowText(dialog.ExcludeEdit->Handle()) + "|" + (dialog.SubfolderCheck->Checked() ? "1" : "0") +
         (dialog.HiddenCheck->Checked() ? "1" : "0");
}

// Opens the dialog from the menu and acts on it once it shows; returns
// when it has closed and what OK started has ended.
bool WithDialog(const std::function<void(TFolderAddDialog&)>& act) {
  WhenShown<TFolderAddDialog> shown(act);
  SendMessageW(Form1->Handle(), WM_COMMAND, MAKEWPARAM(Form1->AddFolder1->Command(), 0), 0);
  return shown.Came();
}

// The dialog filled with values and confirmed.
bool AddWith(const StoredFolderAdd& values) {
  return WithDialog([&](TFolderAddDialog& dialog) {
    Fill(dialog, values);
    Click(dialog.OKButton);
  });
}

StoredFolderAdd Values(const std::string& folder, const std::string& include, const std::string& exclude,
                       bool subfolders, bool hidden) {
  StoredFolderAdd values;
  values.folder = folder;
  values.include = include;
  values.exclude = exclude;
  values.subfolders = subfolders;
  values.hidden = hidden;
  return values;
}

void MakeFolder(const std::string& path) { CreateDirectoryW(fileio::SystemPath(path).c_str(), nullptr); }

void Hide(const std::string& path) {
  SetFileAttributesW(fileio::SystemPath(path).c_str(), GetFileAttributesW(fileio::SystemPath(path).c_str()) |
                                                           FILE_ATTRIBUTE_HIDDEN);
}

bool Hidden(const std::string& path) {
  const DWORD attributes = GetFileAttributesW(fileio::SystemPath(path).c_str());
  return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_HIDDEN);
}

void Drop(const std::vector<std::string>& names) {
  SendMessageW(Form1->Handle(), WM_DROPFILES, reinterpret_cast<WPARAM>(guitest::MakeDrop(names)), 0);
}

// A tree in memory: root\dNNNN\fNNNN.txt, folders x files, listed as fast
// as the walk can ask (or, for a slow disk, after a pause), so that 100,000
// files come without a disk; its folders tell their identities and its
// listings index their files, as the system's do. Every other path is
// passed on to the running system's files.
class GeneratedTree : public FaultyFileSystem {
 public:
  GeneratedTree(std::string root, int folders, int files, DWORD pauseMs = 0)
      : root_(std::move(root)), folders_(folders), files_(files), pauseMs_(pauseMs) {}
  static std::string Number(int n) {
    char text[8];
    std::snprintf(text, sizeof text, "%04d", n);
    return text;
  }
  std::string Path(int folder, int file) const { return root_ + "\\d" + Number(folder) + "\\f" + Number(file) + ".txt"; }
  bool Exists(const char* path) override { return path == root_ || FaultyFileSystem::Exists(path); }
  bool MakeAbsolute(const std::string& path, std::string& absolute) override {
    if (path != root_) return FaultyFileSystem::MakeAbsolute(path, absolute);
    absolute = path;
    return true;
  }
  bool ListFolder(const char* path, std::vector<fileio::FolderEntry>& entries) override {
    const std::string at = path;
    entries.clear();
    if (pauseMs_) Sleep(pauseMs_);
    if (at == root_) {
      for (int i = 0; i < folders_; ++i) entries.push_back({"d" + Number(i), fileio::EntryKind::Folder, false, false});
      return true;
    }
    const int folder = FolderNumber(at);
    if (folder >= 0) {
      for (int i = 0; i < files_; ++i) {
        entries.push_back({"f" + Number(i) + ".txt", fileio::EntryKind::File, false, false});
        entries.back().indexed = true;
        entries.back().index = FileIndex(folder, i);
      }
      return true;
    }
    return FaultyFileSystem::ListFolder(path, entries);
  }
  // The root is 0, folder n is n + 1, file f of folder n comes after every folder.
  bool PathIdentity(const char* path, std::uint64_t& volume, std::uint64_t& index) override {
    const std::string at = path;
    const int folder = FolderNumber(at);
    if (at != root_ && folder < 0) return FaultyFileSystem::PathIdentity(path, volume, index);
    volume = kVolume;
    index = at == root_ ? 0 : static_cast<std::uint64_t>(folder) + 1;
    return true;
  }

 private:
  static constexpr std::uint64_t kVolume = 0x7E57;
  // n for root\dNNNN where n < folders, else -1.
  int FolderNumber(const std::string& at) const {
    if (at.size() != root_.size() + 6 || at.compare(0, root_.size() + 2, root_ + "\\d") != 0) return -1;
    const int n = std::atoi(at.c_str() + root_.size() + 2);
    return n < folders_ ? n : -1;
  }
  std::uint64_t FileIndex(int folder, int file) const {
    return static_cast<std::uint64_t>(folders_) + 1 + static_cast<std::uint64_t>(folder) * files_ + file;
  }

  std::string root_;
  int folders_, files_;
  DWORD pauseMs_;
};

// Counts the entries a list box is given while it redraws itself (after
// WM_SETREDRAW TRUE, or before any WM_SETREDRAW): each one is a redraw.
// Watches by swapping the list's window procedure: a comctl32 subclass
// would add a round trip to the Wine server to each of 100,000 messages.
// One at a time.
class AddsWhileDrawing {
 public:
  explicit AddsWhileDrawing(HWND list) : list_(list) {
    watched_ = this;
    next_ = reinterpret_cast<WNDPROC>(SetWindowLongPtrW(list_, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(Proc)));
  }
  ~AddsWhileDrawing() { SetWindowLongPtrW(list_, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(next_)); }
  int adds = 0, drawnAdds = 0;

 private:
  static LRESULT CALLBACK Proc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
    AddsWhileDrawing* self = watched_;
    if (msg == WM_SETREDRAW) self->drawing_ = wParam != FALSE;
    if (msg == LB_ADDSTRING || msg == LB_INSERTSTRING) {
      ++self->adds;
      if (self->drawing_) ++self->drawnAdds;
    }
    return CallWindowProcW(self->next_, hwnd, msg, wParam, lParam);
  }
  static AddsWhileDrawing* watched_;
  HWND list_;
  WNDPROC next_ = nullptr;
  bool drawing_ = true;
};
AddsWhileDrawing* AddsWhileDrawing::watched_ = nullptr;

}  // namespace

// A tree on the disk: files of every kind the fields choose between.
class FolderAddTest : public MainWindowTest {
 protected:
  explicit FolderAddTest(int watchdogSeconds = 60) : MainWindowTest(watchdogSeconds) {
    root = folder.Path() + "\\tree";
    MakeFolder(root);
    for (const char* sub : {"sub", "old", ".hid"}) MakeFolder(root + "\\" + sub);
    for (const char* name : {"a.txt", "B.TXT", "c.csv", "d.dat", ".h.txt", "sub\\e.txt", "sub\\f.csv", "old\\g.txt",
                             ".hid\\i.txt"})
      folder.Write(std::string("tree\\") + name, "x\r\n");
    Hide(root + "\\.h.txt");
    Hide(root + "\\.hid");
  }
  std::vector<std::string> In(std::initializer_list<const char*> names) const {
    std::vector<std::string> paths;
    for (const char* name : names) paths.push_back(root + "\\" + name);
    return paths;
  }

  guitest::TempFolder folder;
  std::string root;
};

TEST_F(FolderAddTest, TheItemStandsBelowOpenAndCtrlShiftOOpensTheDialogWithItsDefaults) {
  HMENU file = GetSubMenu(GetMenu(Form1->Handle()), 0);
  ASSERT_EQ(GetMenuItemCount(file), 5);  // the list's two items below the folder
  EXPECT_EQ(guitest::MenuEntryAt(file, 0).text, "ﾌｧｲﾙを開く\tCtrl+O");
  EXPECT_EQ(guitest::MenuEntryAt(file, 1).text, "ﾌｫﾙﾀﾞを追加(&A)...\tShift+Ctrl+O");
  EXPECT_EQ(guitest::MenuEntryAt(file, 4).text, "終了(&X)");

  std::string shown, caption, labels, buttons;
  WhenShown<TFolderAddDialog> opened([&](TFolderAddDialog& dialog) {
    shown = Shown(dialog);
    caption = dialog.Caption();
    labels = guitest::WindowText(dialog.FolderLabel->Handle()) + " " + guitest::WindowText(dialog.IncludeLabel->Handle()) +
             " " + guitest::WindowText(dialog.ExcludeLabel->Handle());
    buttons = guitest::WindowText(dialog.BrowseButton->Handle()) + " " +
              guitest::WindowText(dialog.SubfolderCheck->Handle()) + " " +
              guitest::WindowText(dialog.HiddenCheck->Handle()) + " " + guitest::WindowText(dialog.OKButton->Handle()) +
              " " + guitest::WindowText(dialog.CancelButton->Handle());
    Click(dialog.CancelButton);
  });
  PressKeys({VK_CONTROL, VK_SHIFT, 'O'});
  ASSERT_TRUE(opened.Came()) << "Ctrl+Shift+O did not open the dialog";
  EXPECT_EQ(caption, "ﾌｫﾙﾀﾞを追加");
  EXPECT_EQ(shown, "|*.txt||10");
  EXPECT_EQ(labels, "ﾌｫﾙﾀﾞ 対象 除外");
  EXPECT_EQ(buttons, "参照(&B)... サブフォルダも検索(&S) 隠しファイルも含める(&H) OK キャンセル");
  EXPECT_TRUE(Entries().empty());
  EXPECT_TRUE(AllInputsEnabled());
  EXPECT_TRUE(recorder.messageDialogs.empty());
}

// Each field and check reaches the walk; a file already listed is not
// added again.
TEST_F(FolderAddTest, EachFieldAndCheckChoosesTheFilesAdded) {
  ASSERT_TRUE(Hidden(root + "\\.h.txt") && Hidden(root + "\\.hid")) << "no hidden attribute to test with";
  struct Case {
    const char* include;
    const char* exclude;
    bool subfolders, hidden;
    std::vector<std::string> added;
  };
  const Case cases[] = {
      {"*.txt", "", true, false, In({"a.txt", "B.TXT", "old\\g.txt", "sub\\e.txt"})},
      {"*.txt; *.CSV", "old\\", true, false, In({"a.txt", "B.TXT", "c.csv", "sub\\e.txt", "sub\\f.csv"})},
      {"*.txt", "", false, false, In({"a.txt", "B.TXT"})},
      {"*.txt", "sub", true, true, In({".h.txt", "a.txt", "B.TXT", ".hid\\i.txt", "old\\g.txt"})},
      {"*", "*.txt;old/", false, false, In({"c.csv", "d.dat"})},
  };
  for (const Case& c : cases) {
    Form1->ListBox1->Clear();
    ASSERT_TRUE(AddWith(Values(root, c.include, c.exclude, c.subfolders, c.hidden)));
    EXPECT_EQ(Entries(), c.added) << c.include << " " << c.exclude << " " << c.subfolders << c.hidden;
    EXPECT_TRUE(AllInputsEnabled());
    EXPECT_FALSE(Form1->ProgressBar1->Visible());
  }
  EXPECT_TRUE(recorder.messageDialogs.empty());

  // The same walk again adds nothing, and says so; one more file is added alone.
  folder.Write("tree\\z.txt", "");
  Form1->ListBox1->Clear();
  Form1->ListBox1->Items->Add(root + "\\a.txt");
  ASSERT_TRUE(AddWith(Values(root, "*.txt", "", false, false)));
  EXPECT_EQ(Entries(), In({"a.txt", "B.TXT", "z.txt"}));
  ASSERT_TRUE(AddWith(Values(root, "*.txt", "", false, false)));
  EXPECT_EQ(Entries(), In({"a.txt", "B.TXT", "z.txt"}));
  ASSERT_EQ(recorder.messageDialogs.size(), 1u);
  EXPECT_EQ(Utf8(recorder.messageDialogs[0].text), "追加するファイルは見つかりませんでした。");
}

// A file the list holds under another name (its 8.3 form, another case),
// or that the tree holds twice (a hard link, a symbolic link), is not
// added again; an entry the user put in twice stays twice.
TEST_F(FolderAddTest, AFileUnderAnotherNameIsNotAddedAgain) {
  const std::string a = root + "\\a.txt", e = root + "\\sub\\e.txt", link = root + "\\sub\\link.txt";
  ASSERT_TRUE(othernames::MakeHardLink(a, root + "\\hard link.txt"));
  if (!othernames::MakeSymbolicLink(root + "\\old\\g.txt", link)) std::printf("no symbolic link made: none walked\n");
  struct RemoveLink {
    const std::string& link;
    ~RemoveLink() { othernames::RemoveSymbolicLink(link); }
  } removeLink{link};
  const std::string shortA = othernames::ShortPath(a), otherE = othernames::OtherCase(e);
  ASSERT_NE(shortA, a) << "no short form to test with";
  Form1->ListBox1->Items->Add(shortA);
  Form1->ListBox1->Items->Add(otherE);
  Form1->ListBox1->Items->Add(otherE);
  ASSERT_TRUE(AddWith(Values(root, "*.txt", "", true, false)));
  EXPECT_EQ(Entries(), (std::vector<std::string>{shortA, otherE, otherE, root + "\\B.TXT", root + "\\old\\g.txt"}));
  EXPECT_TRUE(recorder.messageDialogs.empty());
}

// A folder that is not there, an empty folder field, a file in place of a
// folder and an empty 対象 each get a box, and the dialog stays with what
// was typed; キャンセル then adds nothing.
TEST_F(FolderAddTest, BadValuesGetABoxAndTheDialogStays) {
  const std::string missing = root + "\\no such folder";
  struct Case {
    std::string folder, include, box;
  };
  const Case cases[] = {
      {missing, "*.txt", "フォルダが見つかりません。\n" + missing},
      {"", "*.txt", "フォルダを指定してください。"},
      {root + "\\a.txt", "*.txt", "フォルダを開けません。\n" + root + "\\a.txt\n"},
      {root, " ; ", "対象のファイル名を指定してください（例: *.txt;*.csv、すべてのファイルは *）。"},
  };
  for (const Case& c : cases) {
    recorder.messageDialogs.clear();
    bool stayed = false;
    std::string shownAfter;
    ASSERT_TRUE(WithDialog([&](TFolderAddDialog& dialog) {
      Fill(dialog, Values(c.folder, c.include, "", true, false));
      Click(dialog.OKButton);
      stayed = IsWindowVisible(dialog.Handle()) && dialog.ModalResult() == mrNone;
      shownAfter = Shown(dialog);
      Click(dialog.CancelButton);
    }));
    EXPECT_TRUE(stayed) << c.folder;
    EXPECT_EQ(shownAfter, c.folder + "|" + c.include + "||10");
    ASSERT_EQ(recorder.messageDialogs.size(), 1u) << c.folder;
    EXPECT_EQ(Utf8(recorder.messageDialogs[0].text).substr(0, c.box.size()), c.box);
    EXPECT_EQ(recorder.messageDialogs[0].type, mtError);
  }
  EXPECT_TRUE(Entries().empty());
}

// A subfolder that cannot be listed is named after the walk with the
// system's reason; the files of the rest are added.
TEST_F(FolderAddTest, AFolderThatCannotBeReadIsNamedAndTheRestIsAdded) {
  files.RefuseListing(root + "\\sub");
  ASSERT_TRUE(AddWith(Values(root, "*.txt", "", true, false)));
  EXPECT_EQ(Entries(), In({"a.txt", "B.TXT", "old\\g.txt"}));
  ASSERT_EQ(recorder.messageDialogs.size(), 1u);
  const std::string box = Utf8(recorder.messageDialogs[0].text);
  EXPECT_EQ(box.rfind("1 個のフォルダを読めませんでした（その中のファイルは追加していません）:\n" + root + "\\sub: ", 0), 0u)
      << box;
  EXPECT_GT(box.size(), box.find("\\sub: ") + 7) << "the reason is given";
  EXPECT_EQ(recorder.messageDialogs[0].type, mtWarning);
  EXPECT_TRUE(AllInputsEnabled());
}

// 参照... through the seam: the picker starts on the field's folder, for
// folders only; a choice fills the field, a cancel leaves it.
TEST_F(FolderAddTest, BrowseStartsOnTheFieldsFolderAndItsChoiceFillsTheField) {
  const std::string chosen = root + "\\sub";
  bool answer = false;
  recorder.browseForFolder = [&](BROWSEINFOW&) -> PIDLIST_ABSOLUTE {
    return answer ? ILCreateFromPathW(fileio::PathForDisplay(chosen).c_str()) : nullptr;
  };
  std::string afterCancel, afterChoice;
  ASSERT_TRUE(WithDialog([&](TFolderAddDialog& dialog) {
    dialog.FolderEdit->SetText(root);
    Click(dialog.BrowseButton);
    afterCancel = guitest::WindowText(dialog.FolderEdit->Handle());
    answer = true;
    Click(dialog.BrowseButton);
    afterChoice = guitest::WindowText(dialog.FolderEdit->Handle());
    Click(dialog.OKButton);
  }));
  EXPECT_EQ(afterCancel, root);
  EXPECT_TRUE(guitest::SameFile(Widen(afterChoice), Widen(chosen))) << afterChoice;
  ASSERT_EQ(recorder.browseStarts.size(), 2u);
  EXPECT_EQ(Utf8(recorder.browseStarts[0]), root);
  EXPECT_EQ(Utf8(recorder.browseStarts[1]), root);
  EXPECT_TRUE(recorder.browseRequests[0].ulFlags & BIF_RETURNONLYFSDIRS);
  EXPECT_EQ(Entries().size(), 1u) << "the chosen folder's file";
}

// A folder as Explorer's パスのコピー gives it (in quotes), or with spaces
// around it, is the folder meant: OK walks it and the field
// then shows it bare, and 参照... starts on it.
TEST_F(FolderAddTest, AQuotedOrSpacedFolderIsTheFolderMeantAndBrowseStartsOnIt) {
  recorder.browseForFolder = [](BROWSEINFOW&) -> PIDLIST_ABSOLUTE { return nullptr; };
  const std::string typed[] = {"\"" + root + "\"", "  " + root, root + "  ", " \"" + root + "\" "};
  for (const std::string& t : typed) {
    Form1->ListBox1->Clear();
    recorder.browseStarts.clear();
    std::string shownAfter;
    ASSERT_TRUE(WithDialog([&](TFolderAddDialog& dialog) {
      Fill(dialog, Values(t, "*.txt", "", false, false));
      Click(dialog.BrowseButton);
      Click(dialog.OKButton);
      shownAfter = guitest::WindowText(dialog.FolderEdit->Handle());
    }));
    ASSERT_EQ(recorder.browseStarts.size(), 1u) << t;
    EXPECT_EQ(Utf8(recorder.browseStarts[0]), root) << t;
    EXPECT_EQ(shownAfter, root) << t;
    EXPECT_EQ(Entries(), In({"a.txt", "B.TXT"})) << t;
  }
  EXPECT_TRUE(recorder.messageDialogs.empty());
}

// The text of the item selected in the picker's folder tree.
std::string PickerSelection(HWND picker) {
  const std::vector<HWND> trees = guitest::ChildrenOfClass(picker, WC_TREEVIEWW);
  if (trees.empty()) return "";
  wchar_t text[MAX_PATH] = {};
  TVITEMW item{};
  item.mask = TVIF_TEXT;
  item.hItem = reinterpret_cast<HTREEITEM>(SendMessageW(trees[0], TVM_GETNEXTITEM, TVGN_CARET, 0));
  item.pszText = text;
  item.cchTextMax = MAX_PATH;
  if (!item.hItem || !SendMessageW(trees[0], TVM_GETITEMW, 0, reinterpret_cast<LPARAM>(&item))) return "";
  return Utf8(text);
}

// The real picker, driven from a second thread: it opens on the field's
// folder, and a folder selected in it comes back into the field.
TEST_F(FolderAddTest, TheRealPickerStartsOnTheFieldsFolderAndGivesTheFolderChosen) {
  RestoreSystemCalls();
  recorder.Install();
  Outside().browseForFolder = [](BROWSEINFOW& request) { return SHBrowseForFolderW(&request); };
  // Folders the picker's tree shows: under the drive's root, not under the
  // user's profile, which the shell's namespace shows elsewhere.
  const std::string base = "C:\\solmina-picker-" + std::to_string(GetCurrentProcessId());
  const std::string target = base + "\\sub", start = base + "\\old";
  for (const std::string& made : {base, target, start}) MakeFolder(made);
  struct Remove {
    std::vector<std::string> folders;
    ~Remove() {
      for (const std::string& f : folders) RemoveDirectoryW(fileio::SystemPath(f).c_str());
    }
  } remove{{target, start, base}};
  // Wine's picker now and then comes up with its folder tree not filled
  // (nothing selected, and no selection taken: about one showing in four
  // here), or fills it but does not take the selection sent. Such a
  // showing is cancelled and the picker opened again, up to three times;
  // every check below holds for the last showing, the one that came up.
  bool startedOnField = false, selected = false;
  std::string chosen;
  ASSERT_TRUE(WithDialog([&](TFolderAddDialog& dialog) {
    dialog.FolderEdit->SetText(start);
    for (int showing = 0; showing < 3 && !selected; ++showing) {
      std::thread chooser([&] {
        startedOnField = selected = false;
        HWND picker = guitest::WaitForDialog(30000);
        if (!picker) return;
        startedOnField = guitest::WaitUntil([&] { return PickerSelection(picker) == "old"; });
        if (startedOnField) {
          const std::wstring wide = fileio::PathForDisplay(target);
          SendMessageW(picker, BFFM_SETSELECTIONW, TRUE, reinterpret_cast<LPARAM>(wide.c_str()));
          selected = guitest::WaitUntil([&] { return PickerSelection(picker) == "sub"; });
        }
        PostMessageW(picker, WM_COMMAND, selected ? IDOK : IDCANCEL, 0);
      });
      Click(dialog.BrowseButton);
      chooser.join();
    }
    chosen = guitest::WindowText(dialog.FolderEdit->Handle());
    Click(dialog.CancelButton);
  }));
  ASSERT_TRUE(startedOnField) << "the picker did not open on the field's folder";
  ASSERT_TRUE(selected) << "the picker did not select the folder";
  EXPECT_TRUE(guitest::SameFile(Widen(chosen), Widen(target))) << chosen;
}

// A drop of files and folders: the files go in as they are, and each
// folder opens the dialog in turn with it filled in.
TEST_F(FolderAddTest, ADroppedFolderOpensTheDialogWithItOneAfterTheOther) {
  const std::string loose = folder.Write("loose.txt", "");
  std::vector<std::string> shown;
  std::function<void(TFolderAddDialog&)> act;
  int opened = 0;
  act = [&](TFolderAddDialog& dialog) {
    ++opened;
    shown.push_back(Shown(dialog));
    if (opened == 1) {
      dialog.SubfolderCheck->SetChecked(false);
      Click(dialog.OKButton);
    } else {
      Click(dialog.CancelButton);
    }
  };
  // Both wait from the start: the second dialog opens inside the loop that showed the first.
  WhenShown<TFolderAddDialog> first(act), second(act);
  Drop({loose, root, root + "\\sub"});
  EXPECT_EQ(Entries(), (std::vector<std::string>{loose})) << "the files of the drop at once, no folder";
  ASSERT_TRUE(guitest::PumpUntil([&] { return first.Came() && second.Came(); })) << "a dialog did not come";
  guitest::Pump(100);
  EXPECT_EQ(opened, 2);
  ASSERT_EQ(shown.size(), 2u);
  EXPECT_EQ(shown[0], root + "|*.txt||10");
  EXPECT_EQ(shown[1], root + "\\sub|*.txt||00") << "the last values, with the dropped folder";
  EXPECT_EQ(Entries(), (std::vector<std::string>{loose, root + "\\a.txt", root + "\\B.TXT"}));
  EXPECT_TRUE(recorder.messageDialogs.empty());
}

// Esc during a walk of 200 folders on a slow disk (5 ms a folder) stops it
// after the folder in hand; the files found up to there are in the list;
// the inputs were locked.
TEST_F(FolderAddTest, EscDuringABigWalkKeepsWhatWasFound) {
  GeneratedTree tree("Q:\\tree", 200, 10, 5);
  Form1->Files = &tree;
  RunObserver observer([](const RunSnapshot& s) {
    if (s.position == 1) PostMessageW(GetFocus() ? GetFocus() : Form1->Handle(), WM_KEYDOWN, VK_ESCAPE, 1);
  });
  ASSERT_TRUE(AddWith(Values("Q:\\tree", "*.txt", "", true, false)));
  ASSERT_GE(observer.steps.size(), 2u);
  for (const RunSnapshot& s : observer.steps) {
    EXPECT_FALSE(s.file1 || s.edit1 || s.edit2 || s.edit3 || s.about1 || s.button1 || s.listBox1) << s.position;
  }
  const std::vector<std::string> entries = Entries();
  ASSERT_FALSE(entries.empty()) << "what was found before Esc is kept";
  EXPECT_LT(entries.size(), 2000u) << "Esc did not stop the walk";
  EXPECT_EQ(entries.size() % 10, 0u) << "a folder is listed whole";
  for (std::size_t i = 0; i < entries.size(); ++i)
    ASSERT_EQ(entries[i], tree.Path(static_cast<int>(i / 10), static_cast<int>(i % 10))) << i;
  ASSERT_EQ(recorder.messageDialogs.size(), 1u);
  EXPECT_EQ(Utf8(recorder.messageDialogs[0].text),
            "中止しました\n追加したファイル: " + std::to_string(entries.size()));
  EXPECT_TRUE(AllInputsEnabled());
  EXPECT_FALSE(Form1->ProgressBar1->Visible());
}

// 100,000 files of 100 folders go into the list, each once, with the list
// not redrawn for any of them (redrawn per entry, they take minutes under
// Wine: the watchdog is given more time, for the machine's load alone).
class BigFolderAddTest : public FolderAddTest {
 protected:
  BigFolderAddTest() : FolderAddTest(180) {}
};

TEST_F(BigFolderAddTest, AHundredThousandFilesGoInWithoutARedrawPerEntry) {
  GeneratedTree tree("Q:\\tree", 100, 1000);
  Form1->Files = &tree;
  RunObserver observer;
  AddsWhileDrawing adds(Form1->ListBox1->Handle());
  const DWORD start = GetTickCount();
  ASSERT_TRUE(AddWith(Values("Q:\\tree", "*.txt", "", true, false)));
  std::printf("100,000 files walked and added in %lu ms\n", static_cast<unsigned long>(GetTickCount() - start));
  EXPECT_EQ(Form1->ListBox1->Items->Count(), 100000);
  EXPECT_EQ(SendMessageW(Form1->ListBox1->Handle(), LB_GETCOUNT, 0, 0), 100000);
  EXPECT_EQ(adds.adds, 100000);
  EXPECT_EQ(adds.drawnAdds, 0) << "entries added while the list redraws itself";
  EXPECT_FALSE(Form1->ListBox1->Items->Updating());
  EXPECT_EQ(Form1->ListBox1->Items->Strings(0), tree.Path(0, 0));
  EXPECT_EQ(Form1->ListBox1->Items->Strings(99999), tree.Path(99, 999));
  EXPECT_GE(observer.steps.size(), 1u) << "the bar steps";
  EXPECT_TRUE(recorder.messageDialogs.empty());
}

// Starts anew (a new main window reading the same settings file), as the
// program does at its next start.
using RememberedFolderAddTest = RestartingWindowTest<FolderAddTest>;

TEST_F(RememberedFolderAddTest, TheLastValuesComeBackAtTheNextStartAndCancelKeepsThem) {
  ASSERT_TRUE(AddWith(Values(root, "*.csv;*.txt", "old\\", false, true)));
  const std::string stored = guitest::ReadFileBytes(SettingsFile());
  EXPECT_NE(stored.find("folderAdd.include=*.csv;*.txt\r\n"), std::string::npos) << stored;
  Restart();
  std::string shown;
  ASSERT_TRUE(WithDialog([&](TFolderAddDialog& dialog) {
    shown = Shown(dialog);
    Fill(dialog, Values(root + "\\sub", "*", "", true, false));
    Click(dialog.CancelButton);
  }));
  EXPECT_EQ(shown, root + "|*.csv;*.txt|old\\|01");
  Restart();
  ASSERT_TRUE(WithDialog([&](TFolderAddDialog& dialog) {
    shown = Shown(dialog);
    Click(dialog.CancelButton);
  }));
  EXPECT_EQ(shown, root + "|*.csv;*.txt|old\\|01") << "キャンセル changes nothing kept";
}

// A folder where the file should be: nothing is read, nothing can be
// written, and the program goes on without a word, the values kept until
// it ends.
TEST_F(RememberedFolderAddTest, ASettingsFileThatCannotBeWrittenStopsNothing) {
  CreateDirectoryW(Widen(profile.Path() + "\\Solmina").c_str(), nullptr);
  CreateDirectoryW(Widen(SettingsFile()).c_str(), nullptr);
  Restart();
  ASSERT_TRUE(AddWith(Values(root, "*.csv", "", false, false)));
  EXPECT_EQ(Entries(), In({"c.csv"}));
  EXPECT_TRUE(recorder.messageDialogs.empty()) << "a failed save is silent";
  std::string shown;
  ASSERT_TRUE(WithDialog([&](TFolderAddDialog& dialog) {
    shown = Shown(dialog);
    Click(dialog.CancelButton);
  }));
  EXPECT_EQ(shown, root + "|*.csv||00");
  Restart();
  ASSERT_TRUE(WithDialog([&](TFolderAddDialog& dialog) {
    shown = Shown(dialog);
    Click(dialog.CancelButton);
  }));
  EXPECT_EQ(shown, "|*.txt||10");
}
