// The main window's file list: command-line files in long form, drops
// (after the existing entries, long names whole, names code page 932
// cannot hold), the open dialog (through the seam and the real one driven
// from a second thread), Delete, Enter and double-click, and the real shell
// call with a logging program as the association.
#include <thread>

#include "MainWindowFixture.h"

using guitest::ChildrenOfClass;
using guitest::PressKeys;

namespace {

std::vector<std::string> Entries() {
  std::vector<std::string> entries;
  for (int i = 0; i < Form1->ListBox1->Items->Count(); ++i) entries.push_back(Form1->ListBox1->Items->Strings(i));
  return entries;
}

std::string ShortPath(const std::string& path) {
  char shortPath[MAX_PATH] = {};
  GetShortPathNameA(path.c_str(), shortPath, MAX_PATH);
  return shortPath;
}

void Drop(HGLOBAL block) {
  SendMessageW(Form1->Handle(), WM_DROPFILES, reinterpret_cast<WPARAM>(block), 0);
}

// Ids of the open dialog's controls.
constexpr int kFileNameBox = 1148;  // cmb13
constexpr int kFilterBox = 1136;    // cmb1

}  // namespace

// Started with a short path, a quoted long path with spaces and a missing
// file: the first two come in long form, the last as typed.
class CommandLineTest : public MainWindowTest {
 protected:
  CommandLineTest() {
    CreateDirectoryA((folder.Path() + "\\Long Folder Name").c_str(), nullptr);
    longPath = folder.Write("Long Folder Name\\Long File Name.txt", "x");
    missing = folder.Path() + "\\Long Folder Name\\no such file.txt";
    line = "\"C:\\solmina.exe\" " + ShortPath(longPath) + " \"" + longPath + "\" \"" + missing + "\"";
  }
  const char* CommandLine() const override { return line.c_str(); }

  guitest::TempFolder folder;
  std::string longPath, missing, line;
};

TEST_F(CommandLineTest, ArgumentsEnterTheListInLongFormBeforeTheWindowShows) {
  ASSERT_NE(ShortPath(longPath), longPath) << "no short name to test with";
  EXPECT_EQ(Entries(), (std::vector<std::string>{longPath, longPath, missing}));
  EXPECT_FALSE(Form1->ListBox1->Items->Updating()) << "the list is redrawn again after start-up";
}

using FileListTest = MainWindowTest;

TEST_F(FileListTest, ADropAppendsItsNamesInOrderAfterTheExistingOnesWhateverTheirLength) {
  guitest::TempFolder folder;
  Form1->ListBox1->Items->Add("C:\\first.txt");
  std::string a = folder.Write("a.txt", ""), b = folder.Write(Sjis("表.txt"), "");
  std::string longName = folder.Path() + "\\" + std::string(300, 'n') + ".txt";  // need not exist
  Drop(guitest::MakeDrop({a, folder.Path(), b, longName}));
  EXPECT_EQ(Entries(), (std::vector<std::string>{"C:\\first.txt", a, folder.Path(), b, longName}));
  Drop(guitest::MakeDrop({a}));
  EXPECT_EQ(Form1->ListBox1->Items->Count(), 6) << "a file already listed comes again";
  EXPECT_TRUE(recorder.messageDialogs.empty());
  // The list is not redrawn while a drop adds its names, and is again after.
  EXPECT_FALSE(Form1->ListBox1->Items->Updating());
  EXPECT_EQ(SendMessageW(Form1->ListBox1->Handle(), LB_GETCOUNT, 0, 0), 6);
}

TEST_F(FileListTest, ADroppedNameThatShiftJisCannotHoldComesByItsShortNameOrIsReported) {
  guitest::TempFolder folder;
  std::wstring existing = WidenCp932(folder.Path()) + L"\\한국어.txt";
  HANDLE h = CreateFileW(existing.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
  ASSERT_NE(h, INVALID_HANDLE_VALUE);
  CloseHandle(h);
  std::wstring absent = WidenCp932(folder.Path()) + L"\\없음.txt";
  Drop(guitest::MakeWideDrop({existing, absent}));
  ASSERT_EQ(Form1->ListBox1->Items->Count(), 1);
  std::string entry = Form1->ListBox1->Items->Strings(0);
  EXPECT_EQ(entry.find('?'), std::string::npos);
  EXPECT_TRUE(guitest::SameFile(WidenCp932(entry), existing)) << entry << " names another file";
  ASSERT_EQ(recorder.messageDialogs.size(), 1u);
  EXPECT_NE(recorder.messageDialogs[0].text.find(L"없음.txt"), std::wstring::npos);
}

// The dialog through the seam: how it is asked, what comes back, and what
// it remembers for the next opening.
TEST_F(FileListTest, TheOpenDialogAddsFullPathsAndRemembersFilterAndFirstFile) {
  std::wstring answer;
  DWORD chosenFilter = 0;
  recorder.openFileName = [&](OPENFILENAMEW& request) -> BOOL {
    if (answer.empty()) return FALSE;
    std::copy(answer.begin(), answer.end(), request.lpstrFile);
    request.nFilterIndex = chosenFilter;
    return TRUE;
  };
  answer = std::wstring(L"C:\\dir\0a.txt\0表.txt\0\0", 20);
  chosenFilter = 1;
  Form1->Open1Click(Form1->Open1);
  answer = std::wstring(L"C:\\\0root.txt\0\0", 14);
  Form1->Open1Click(Form1->Open1);
  answer = std::wstring(L"C:\\dir\\one.dat\0\0", 16);
  chosenFilter = 3;
  Form1->Open1Click(Form1->Open1);
  answer.clear();  // cancelled
  Form1->Open1Click(Form1->Open1);

  EXPECT_EQ(Entries(), (std::vector<std::string>{"C:\\dir\\a.txt", "C:\\dir\\" + Sjis("表.txt"),
                                                 "C:\\root.txt", "C:\\dir\\one.dat"}));
  EXPECT_FALSE(Form1->ListBox1->Items->Updating()) << "the list is redrawn again after the dialog";
  ASSERT_EQ(recorder.openRequests.size(), 4u);
  const OPENFILENAMEW& first = recorder.openRequests[0];
  static const wchar_t kFilters[] =
      L"テキストファイル (*.txt)\0*.txt\0htmlファイル (*.html;*.htm)\0*.html;*.htm\0"
      L"データファイル (*.dat)\0*.dat\0すべて (*)\0*\0";
  EXPECT_EQ(recorder.openFilters[0], std::wstring(kFilters, sizeof kFilters / sizeof(wchar_t)));
  EXPECT_EQ(first.Flags & (OFN_HIDEREADONLY | OFN_ALLOWMULTISELECT | OFN_FILEMUSTEXIST),
            static_cast<DWORD>(OFN_HIDEREADONLY | OFN_ALLOWMULTISELECT | OFN_FILEMUSTEXIST));
  EXPECT_FALSE(first.Flags & OFN_ENABLESIZING);
  const DWORD filters[] = {4, 1, 1, 3};
  const wchar_t* initialNames[] = {L"", L"C:\\dir\\a.txt", L"C:\\root.txt", L"C:\\dir\\one.dat"};
  for (size_t i = 0; i < 4; ++i) {
    EXPECT_EQ(recorder.openRequests[i].nFilterIndex, filters[i]) << "opening " << i;
    EXPECT_EQ(recorder.openInitialNames[i], initialNames[i]) << "opening " << i;
  }
}

// A chosen name that code page 932 cannot hold is treated as a dropped one:
// left out and named in one error box, the others added.
TEST_F(FileListTest, AnOpenedNameThatShiftJisCannotHoldIsReportedAndTheOthersAdded) {
  guitest::TempFolder folder;
  std::wstring answer = WidenCp932(folder.Path()) + std::wstring(L"\0없음.txt\0a.txt\0\0", 15);
  recorder.openFileName = [&](OPENFILENAMEW& request) -> BOOL {
    std::copy(answer.begin(), answer.end(), request.lpstrFile);
    return TRUE;
  };
  Form1->Open1Click(Form1->Open1);
  EXPECT_EQ(Entries(), (std::vector<std::string>{folder.Path() + "\\a.txt"}));
  ASSERT_EQ(recorder.messageDialogs.size(), 1u);
  EXPECT_NE(recorder.messageDialogs[0].text.find(L"없음.txt"), std::wstring::npos);
}

// The real dialog, driven by a second thread: two files chosen under the
// text filter, then a cancelled opening that starts with that filter and
// the first file.
TEST_F(FileListTest, TheRealOpenDialogAddsTwoFilesAndCancelAddsNothing) {
  RestoreSystemCalls();
  guitest::TempFolder folder;
  std::string a = folder.Write("a.txt", "old\n"), b = folder.Write("b.txt", "old old");
  char previous[MAX_PATH];
  GetCurrentDirectoryA(MAX_PATH, previous);
  SetCurrentDirectoryA(folder.Path().c_str());

  struct Seen {
    bool found = false;
    int filter = -1;
    std::string filterText, fileName;
  } first, second;
  auto read = [](HWND dialog, Seen& seen) {
    seen.found = true;
    HWND filter = GetDlgItem(dialog, kFilterBox);
    seen.filter = static_cast<int>(SendMessageW(filter, CB_GETCURSEL, 0, 0));
    wchar_t text[128] = {};
    SendMessageW(filter, CB_GETLBTEXT, static_cast<WPARAM>(seen.filter), reinterpret_cast<LPARAM>(text));
    seen.filterText = Utf8(text);
    seen.fileName = guitest::WindowText(GetDlgItem(dialog, kFileNameBox));
  };
  auto ready = [](HWND dialog) {  // waits for its filter to be chosen and its name box
    return guitest::WaitUntil([dialog] {
      return SendMessageW(GetDlgItem(dialog, kFilterBox), CB_GETCURSEL, 0, 0) != CB_ERR &&
             GetDlgItem(dialog, kFileNameBox) != nullptr;
    });
  };
  std::thread chooser([&] {
    HWND dialog = guitest::WaitForDialog();
    if (!dialog) return;
    ready(dialog);  // read what there is, ready or not
    read(dialog, first);
    HWND filter = GetDlgItem(dialog, kFilterBox);
    SendMessageW(filter, CB_SETCURSEL, 0, 0);
    SendMessageW(dialog, WM_COMMAND, MAKEWPARAM(kFilterBox, CBN_SELENDOK), reinterpret_cast<LPARAM>(filter));
    SetDlgItemTextW(dialog, kFileNameBox, L"\"a.txt\" \"b.txt\"");
    PostMessageW(dialog, WM_COMMAND, IDOK, 0);
  });
  Form1->Open1Click(Form1->Open1);
  chooser.join();
  std::thread canceller([&] {
    HWND dialog = guitest::WaitForDialog();
    if (!dialog) return;
    ready(dialog);  // read what there is, ready or not
    read(dialog, second);
    PostMessageW(dialog, WM_COMMAND, IDCANCEL, 0);
  });
  Form1->Open1Click(Form1->Open1);
  canceller.join();
  SetCurrentDirectoryA(previous);

  ASSERT_TRUE(first.found && second.found);
  EXPECT_EQ(first.filter, 3);
  EXPECT_EQ(first.filterText, "すべて (*)");
  EXPECT_EQ(Entries(), (std::vector<std::string>{a, b}));
  EXPECT_EQ(second.filter, 0);
  EXPECT_EQ(second.filterText, "テキストファイル (*.txt)");
  EXPECT_NE(second.fileName.find("a.txt"), std::string::npos) << second.fileName;

  // The chosen files are the ones a run then rewrites.
  Form1->Edit1->SetText("old");
  Form1->Edit2->SetText("new");
  Form1->Button3Click(Form1->Button3);
  EXPECT_EQ(guitest::ReadFileBytes(a), "new\r\n");
  EXPECT_EQ(guitest::ReadFileBytes(b), "new new");
}

TEST_F(FileListTest, DeleteRemovesOnlyTheSelectedEntry) {
  const std::vector<std::string> three = {"C:\\a.txt", "C:\\b.txt", "C:\\c.txt"};
  const struct {
    int selected;  // -1: none
    WORD modifier;
    std::vector<std::string> left;
  } cases[] = {
      {-1, 0, three},
      {1, 0, {"C:\\a.txt", "C:\\c.txt"}},
      {2, VK_SHIFT, {"C:\\a.txt", "C:\\b.txt"}},
  };
  for (const auto& c : cases) {
    Form1->ListBox1->Clear();
    for (const std::string& p : three) Form1->ListBox1->Items->Add(p);
    if (c.selected >= 0) Form1->ListBox1->SetSelected(c.selected, true);
    Form1->ListBox1->SetFocus();
    if (c.modifier)
      PressKeys({c.modifier, VK_DELETE});
    else
      PressKeys({VK_DELETE});
    EXPECT_EQ(Entries(), c.left) << "selected " << c.selected;
    EXPECT_EQ(SendMessageW(Form1->ListBox1->Handle(), LB_GETCURSEL, 0, 0), LB_ERR);
  }
  Form1->ListBox1->Clear();
  Form1->ListBox1->Items->Add("C:\\only.txt");
  Form1->ListBox1->SetSelected(0, true);
  PressKeys({VK_DELETE});
  EXPECT_EQ(Form1->ListBox1->Items->Count(), 0);
}

// Enter and a double click open the selected entry once, exactly so.
TEST_F(FileListTest, EnterAndDoubleClickOpenTheSelectedEntryWithTheShell) {
  for (const char* p : {"C:\\a.txt", "C:\\b b.txt", "C:\\c.txt"}) Form1->ListBox1->Items->Add(p);
  Form1->ListBox1->SetFocus();
  PressKeys({VK_RETURN});
  EXPECT_TRUE(recorder.shellCalls.empty()) << "nothing selected, nothing opened";

  Form1->ListBox1->SetSelected(1, true);
  PressKeys({VK_RETURN});
  RECT item;
  SendMessageW(Form1->ListBox1->Handle(), LB_GETITEMRECT, 1, reinterpret_cast<LPARAM>(&item));
  LPARAM at = MAKELPARAM(item.left + 4, item.top + 2);
  HWND list = Form1->ListBox1->Handle();
  for (UINT msg : {WM_LBUTTONDOWN, WM_LBUTTONUP, WM_LBUTTONDBLCLK, WM_LBUTTONUP})
    SendMessageW(list, msg, msg == WM_LBUTTONUP ? 0 : MK_LBUTTON, at);
  guitest::PumpUntil([&] { return recorder.shellCalls.size() >= 2; });

  ASSERT_EQ(recorder.shellCalls.size(), 2u) << "one call for Enter, one for the double click";
  for (const auto& call : recorder.shellCalls) {
    EXPECT_EQ(call.owner, Form1->Handle());
    EXPECT_EQ(call.operation, "Open");
    EXPECT_EQ(call.file, "C:\\b b.txt");
    EXPECT_TRUE(call.parametersNull);
    EXPECT_EQ(call.directory, "C:\\Windows\\");
    EXPECT_EQ(call.show, 5);
  }
  EXPECT_EQ(Form1->ListBox1->Items->Count(), 3);
}

// The real ShellExecuteA: an extension of the test's own is associated with
// a program that logs the path it was opened with.
TEST_F(FileListTest, TheRealShellCallStartsTheAssociatedProgramWithTheEntry) {
  RestoreSystemCalls();
  char self[MAX_PATH];
  GetModuleFileNameA(nullptr, self, MAX_PATH);
  std::string logger = self;
  logger = logger.substr(0, logger.rfind('\\') + 1) + "open_logger.exe";
  ASSERT_NE(GetFileAttributesA(logger.c_str()), INVALID_FILE_ATTRIBUTES) << logger;
  std::string command = "\"" + logger + "\" \"%1\"";
  ASSERT_EQ(RegSetValueA(HKEY_CLASSES_ROOT, ".solmlog", REG_SZ, "SolminaTestLog", 0), ERROR_SUCCESS);
  ASSERT_EQ(RegSetValueA(HKEY_CLASSES_ROOT, "SolminaTestLog\\shell\\open\\command", REG_SZ,
                         command.c_str(), 0),
            ERROR_SUCCESS);

  guitest::TempFolder folder;
  std::string path = folder.Write(Sjis("開く.solmlog"), "x");
  Form1->ListBox1->Items->Add(path);
  Form1->ListBox1->SetSelected(0, true);
  Form1->ListBox1DblClick(Form1->ListBox1);
  std::string opened;
  guitest::PumpUntil([&] {
    opened = guitest::ReadFileBytes(path + ".opened");
    return opened != "<missing>";
  }, 15000);
  RegDeleteTreeA(HKEY_CLASSES_ROOT, "SolminaTestLog");
  RegDeleteTreeA(HKEY_CLASSES_ROOT, ".solmlog");
  EXPECT_EQ(opened, path);
}
