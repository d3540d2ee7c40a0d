// The main window's file list: command-line files in long form, drops
// (after the existing entries, long names whole, names code page 932
// cannot hold as they are; a dropped folder: FolderAddWindowTest.cpp),
// the open dialog (through the seam and the real one driven from a second
// thread), Delete, Enter and double-click, and the
// real shell call with a logging program as the association.
#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <thread>

#include "tests/gui/MainWindowFixture.h"
#include "textfile/PathText.h"

using guitest::ChildrenOfClass;
using guitest::PressKeys;

namespace {

std::string ShortPath(const std::string& path) {
  wchar_t shortPath[MAX_PATH] = {};
  GetShortPathNameW(Widen(path).c_str(), shortPath, MAX_PATH);
  return fileio::PathFromWide(shortPath);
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
    CreateDirectoryW(Widen(folder.Path() + "\\Long Folder Name").c_str(), nullptr);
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
  std::string a = folder.Write("a.txt", ""), b = folder.Write("表.txt", "");
  std::string longName = folder.Path() + "\\" + std::string(300, 'n') + ".txt";  // need not exist
  Drop(guitest::MakeDrop({a, b, longName}));
  EXPECT_EQ(Entries(), (std::vector<std::string>{"C:\\first.txt", a, b, longName}));
  Drop(guitest::MakeDrop({a}));
  EXPECT_EQ(Form1->ListBox1->Items->Count(), 5) << "a file already listed comes again";
  EXPECT_TRUE(recorder.messageDialogs.empty());
  // The list is not redrawn while a drop adds its names, and is again after.
  EXPECT_FALSE(Form1->ListBox1->Items->Updating());
  EXPECT_EQ(SendMessageW(Form1->ListBox1->Handle(), LB_GETCOUNT, 0, 0), 5);
}

// Names code page 932 cannot hold go in as they are (no short name, no
// box), a missing one too, as every dropped name does.
TEST_F(FileListTest, ADroppedNameThatShiftJisCannotHoldGoesInAsItIs) {
  guitest::TempFolder folder;
  std::wstring existing = Widen(folder.Path()) + L"\\한국어.txt";
  HANDLE h = CreateFileW(existing.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
  ASSERT_NE(h, INVALID_HANDLE_VALUE);
  CloseHandle(h);
  std::wstring absent = Widen(folder.Path()) + L"\\없음.txt";
  Drop(guitest::MakeWideDrop({existing, absent}));
  EXPECT_EQ(Entries(), (std::vector<std::string>{Utf8(existing), Utf8(absent)}));
  EXPECT_TRUE(guitest::SameFile(Widen(Entries()[0]), existing)) << Entries()[0] << " names another file";
  EXPECT_TRUE(recorder.messageDialogs.empty());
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

  EXPECT_EQ(Entries(), (std::vector<std::string>{"C:\\dir\\a.txt", "C:\\dir\\表.txt",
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

// A chosen name that code page 932 cannot hold goes in as it is, as a
// dropped one does.
TEST_F(FileListTest, AnOpenedNameThatShiftJisCannotHoldGoesInAsItIs) {
  guitest::TempFolder folder;
  std::wstring answer = Widen(folder.Path()) + std::wstring(L"\0없음.txt\0a.txt\0\0", 15);
  recorder.openFileName = [&](OPENFILENAMEW& request) -> BOOL {
    std::copy(answer.begin(), answer.end(), request.lpstrFile);
    return TRUE;
  };
  Form1->Open1Click(Form1->Open1);
  EXPECT_EQ(Entries(), (std::vector<std::string>{folder.Path() + "\\없음.txt", folder.Path() + "\\a.txt"}));
  EXPECT_TRUE(recorder.messageDialogs.empty());
}

// The real dialog, driven by a second thread: two files chosen under the
// text filter, then a cancelled opening that starts with that filter and
// the first file.
TEST_F(FileListTest, TheRealOpenDialogAddsTwoFilesAndCancelAddsNothing) {
  RestoreSystemCalls();
  guitest::TempFolder folder;
  std::string a = folder.Write("a.txt", "old\n"), b = folder.Write("b.txt", "old old");
  wchar_t previous[MAX_PATH];
  GetCurrentDirectoryW(MAX_PATH, previous);
  SetCurrentDirectoryW(Widen(folder.Path()).c_str());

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
  SetCurrentDirectoryW(previous);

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

// A path wider than the list brings a horizontal scroll bar that reaches
// its end; it follows the widest entry left as entries go, and goes with
// the last wide one. A whole batch (a folder's files) counts as well.
TEST_F(FileListTest, AnEntryWiderThanTheListScrollsSideways) {
  HWND list = Form1->ListBox1->Handle();
  auto extent = [list] { return static_cast<int>(SendMessageW(list, LB_GETHORIZONTALEXTENT, 0, 0)); };
  auto barShown = [list] {
    SCROLLBARINFO info{};
    info.cbSize = sizeof info;
    return GetScrollBarInfo(list, OBJID_HSCROLL, &info) && !(info.rgstate[0] & STATE_SYSTEM_INVISIBLE);
  };
  // The width of text as the list draws it, in its font.
  auto textWidth = [list](const std::string& utf8) {
    HDC dc = GetDC(list);
    HGDIOBJ before = SelectObject(dc, reinterpret_cast<HGDIOBJ>(SendMessageW(list, WM_GETFONT, 0, 0)));
    const std::wstring wide = Widen(utf8);
    SIZE size{};
    GetTextExtentPoint32W(dc, wide.c_str(), static_cast<int>(wide.size()), &size);
    SelectObject(dc, before);
    ReleaseDC(list, dc);
    return static_cast<int>(size.cx);
  };
  RECT client;
  GetClientRect(list, &client);
  const std::string shortPath = "C:\\a.txt";
  const std::string longPath = "C:\\" + std::string(200, 'w') + "\\長いフォルダ名の下のファイル.txt";
  const std::string middlePath = "C:\\" + std::string(100, 'w') + ".txt";
  Form1->ListBox1->Items->Add(shortPath);
  EXPECT_FALSE(barShown()) << "a short entry needs no bar";
  EXPECT_LT(extent(), client.right);
  Form1->ListBox1->Items->Add(longPath);
  Form1->ListBox1->Items->Add(middlePath);
  EXPECT_TRUE(barShown());
  EXPECT_GT(extent(), textWidth(longPath)) << "scrolls to the long entry's last character";
  EXPECT_LT(extent(), textWidth(longPath) + 20);
  Form1->ListBox1->Items->Delete(1);
  EXPECT_GT(extent(), textWidth(middlePath)) << "the widest entry left";
  EXPECT_LT(extent(), textWidth(longPath));
  Form1->ListBox1->Items->Delete(1);
  EXPECT_FALSE(barShown()) << "gone with the last wide entry";
  Form1->ListBox1->Items->AddAll({middlePath, longPath});
  EXPECT_GT(extent(), textWidth(longPath));
  EXPECT_TRUE(barShown());
  Form1->ListBox1->Clear();
  EXPECT_EQ(extent(), 0);
  EXPECT_FALSE(barShown());
}

// ﾘｽﾄを保存 writes the list one path a line, UTF-8 with its mark, in
// order, duplicates kept, any name as it is; ﾘｽﾄを読み込む appends what a
// list file holds after the entries there. A list with a line that is no
// text gets a box, and the list stays as it was.
TEST_F(FileListTest, TheListIsSavedAndReadBackAppended) {
  guitest::TempFolder folder;
  const std::string listPath = folder.Path() + "\\一覧.txt";
  std::wstring answer = Widen(listPath);
  auto answerWith = [&answer](OPENFILENAMEW& request) -> BOOL {
    std::copy(answer.begin(), answer.end(), request.lpstrFile);
    request.lpstrFile[answer.size()] = L'\0';
    return TRUE;
  };
  recorder.openFileName = answerWith;
  recorder.saveFileName = answerWith;
  const std::vector<std::string> paths = {"C:\\データ\\表.txt", "C:\\same 𠮷 café 한국어.txt", "C:\\a.txt",
                                          "C:\\a.txt"};
  for (const std::string& p : paths) Form1->ListBox1->Items->Add(p);
  Form1->SaveList1Click(Form1->SaveList1);
  EXPECT_TRUE(recorder.messageDialogs.empty());
  EXPECT_EQ(guitest::ReadFileBytes(listPath),
            "\xEF\xBB\xBF" "C:\\データ\\表.txt\r\nC:\\same 𠮷 café 한국어.txt\r\nC:\\a.txt\r\nC:\\a.txt\r\n");
  EXPECT_EQ(recorder.saveDefaultExts.back(), L"txt");

  Form1->ListBox1->Clear();
  Form1->ListBox1->Items->Add("C:\\first.txt");
  Form1->LoadList1Click(Form1->LoadList1);
  std::vector<std::string> expected = {"C:\\first.txt"};
  expected.insert(expected.end(), paths.begin(), paths.end());
  std::vector<std::string> shown;
  for (int i = 0; i < Form1->ListBox1->Items->Count(); ++i) shown.push_back(Form1->ListBox1->Items->Strings(i));
  EXPECT_EQ(shown, expected) << "appended in order after the entry there";
  EXPECT_TRUE(recorder.messageDialogs.empty());

  // A Shift-JIS list (as dir /b writes it) reads too; a line of neither is refused.
  answer = Widen(folder.Write("sjis.txt", Sjis("C:\\表.txt\r\n")));
  Form1->ListBox1->Clear();
  Form1->LoadList1Click(Form1->LoadList1);
  EXPECT_EQ(Form1->ListBox1->Items->Strings(0), "C:\\表.txt");
  const std::string bad = folder.Write("bad.txt", "C:\\ok.txt\r\n\x81\x20\r\n");
  answer = Widen(bad);
  Form1->LoadList1Click(Form1->LoadList1);
  EXPECT_EQ(Form1->ListBox1->Items->Count(), 1) << "nothing of a bad list";
  ASSERT_EQ(recorder.messageDialogs.size(), 1u);
  EXPECT_EQ(Utf8(recorder.messageDialogs[0].text),
            "ファイルのリストを読み込めません。\n" + bad + "\n2 行目が UTF-8 でもシフトJIS でもありません。\nファイルの一覧は変わっていません。");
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

// The real ShellExecuteW: an extension of the test's own is associated with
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
  std::string path = folder.Write("開く한국어.solmlog", "x");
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

namespace {

// Names code page 932 cannot hold, and two it holds that code page 1252
// reads as other names (ｱ is 0xB1 there: ±).
const std::vector<std::string> kAnyNames = {"café.txt", "한국어.txt", "𠮷野家.txt", "ｱ.txt",
                                            "議事録.txt"};

// A file at a path of 300 characters or more in folder: a folder of 200
// characters, a name of 96. Made with the \\?\ form; removed with it.
class DeepPath {
 public:
  explicit DeepPath(const guitest::TempFolder& folder)
      : folder_(folder.Path() + "\\" + std::string(200, 'd')),
        path_(folder_ + "\\" + std::string(96, 'n') + ".txt") {
    CreateDirectoryW((L"\\\\?\\" + Widen(folder_)).c_str(), nullptr);
    HANDLE h = CreateFileW((L"\\\\?\\" + Widen(path_)).c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS,
                           FILE_ATTRIBUTE_NORMAL, nullptr);
    DWORD written = 0;
    if (h != INVALID_HANDLE_VALUE) WriteFile(h, "old\n", 4, &written, nullptr);
    CloseHandle(h);
  }
  ~DeepPath() {
    DeleteFileW((L"\\\\?\\" + Widen(path_)).c_str());
    RemoveDirectoryW((L"\\\\?\\" + Widen(folder_)).c_str());
  }
  const std::string& Path() const { return path_; }

 private:
  std::string folder_, path_;
};

// Each row of the list as the list box itself holds it (LB_GETTEXT).
std::vector<std::wstring> RowsShown() {
  std::vector<std::wstring> rows;
  const HWND list = Form1->ListBox1->Handle();
  for (LRESULT i = 0; i < SendMessageW(list, LB_GETCOUNT, 0, 0); ++i) {
    std::wstring row(static_cast<size_t>(SendMessageW(list, LB_GETTEXTLEN, i, 0)) + 1, L'\0');
    row.resize(static_cast<size_t>(SendMessageW(list, LB_GETTEXT, i, reinterpret_cast<LPARAM>(&row[0]))));
    rows.push_back(row);
  }
  return rows;
}

}  // namespace

// Names of any script and a 300-character path, by the command line (one
// in its short form, one in another letter case: both expanded), then the
// same by a drop and by the open dialog: each entry is the name as it is,
// the list shows it so, and a run rewrites exactly those files (±.txt,
// never listed, stays). Run also with the ANSI code page 1252.
class AnyNameTest : public MainWindowTest {
 protected:
  AnyNameTest() : deep(folder) {
    for (const std::string& name : kAnyNames) paths.push_back(folder.Write(name, "old\n"));
    paths.push_back(deep.Path());
    untouched = folder.Write("±.txt", "old\n");
    std::string upper = folder.Path();
    for (char& c : upper) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    line = "solmina.exe \"" + ShortPath(paths[0]) + "\" \"" + upper + "\\" + kAnyNames[1] + "\"";
    for (std::size_t i = 2; i < paths.size(); ++i) line += " \"" + paths[i] + "\"";
  }
  const char* CommandLine() const override { return line.c_str(); }

  guitest::TempFolder folder;
  DeepPath deep;
  std::vector<std::string> paths;
  std::string untouched, line;
};

TEST_F(AnyNameTest, ByCommandLineDropAndDialogShownAsTheyAreAndRunInAnyCodePage) {
  if (const char* expected = std::getenv("SOLMINA_EXPECT_ACP")) {
    ASSERT_EQ(GetACP(), static_cast<UINT>(std::atoi(expected))) << "the entry's code page";
  }
  ASSERT_NE(ShortPath(paths[0]), paths[0]) << "no short name to test with";
  EXPECT_EQ(Entries(), paths) << "the command line, short and other-case forms expanded";

  std::vector<std::wstring> wide;
  for (const std::string& path : paths) wide.push_back(Widen(path));
  Drop(guitest::MakeWideDrop(wide));
  std::wstring answer = Widen(folder.Path()) + L'\0';
  for (const std::string& name : kAnyNames) answer += Widen(name) + L'\0';
  answer += L'\0';
  recorder.openFileName = [&](OPENFILENAMEW& request) -> BOOL {
    std::copy(answer.begin(), answer.end(), request.lpstrFile);
    return TRUE;
  };
  Form1->Open1Click(Form1->Open1);

  std::vector<std::string> expected = paths;
  expected.insert(expected.end(), paths.begin(), paths.end());
  expected.insert(expected.end(), paths.begin(), paths.end() - 1);
  EXPECT_EQ(Entries(), expected);
  std::vector<std::wstring> shown;
  for (const std::string& path : expected) shown.push_back(Widen(path));
  EXPECT_EQ(RowsShown(), shown) << "the list shows every name as it is";
  EXPECT_TRUE(recorder.messageDialogs.empty());

  Form1->Edit1->SetText("old");
  Form1->Edit2->SetText("new");
  Form1->Button3Click(Form1->Button3);
  EXPECT_TRUE(recorder.messageDialogs.empty());
  for (const std::string& path : paths) EXPECT_EQ(guitest::ReadFileBytes(path), "new\r\n") << path;
  EXPECT_EQ(guitest::ReadFileBytes(untouched), "old\n") << "a file never listed";

  // The shell is asked to open the entry as it is (the \\?\ form for the
  // long path).
  Form1->ListBox1->SetSelected(2, true);
  Form1->ListBox1DblClick(Form1->ListBox1);
  Form1->ListBox1->SetSelected(5, true);
  Form1->ListBox1DblClick(Form1->ListBox1);
  ASSERT_EQ(recorder.shellCalls.size(), 2u);
  EXPECT_EQ(recorder.shellCalls[0].file, paths[2]);
  EXPECT_EQ(recorder.shellCalls[1].file, "\\\\?\\" + paths[5]);
}
