// The main window as its users meet it: its state at start-up, the replace
// run started by F3 and by the button (locked inputs, the bar, drops and
// presses during the run, failures), the shortcuts, resizing, exceptions in
// handlers, and the ways to close it. Real files, real keys, a real window.
#include <set>

#include "tests/gui/MainWindowFixture.h"
#include "tests/gui/RunObserver.h"

#include <commctrl.h>

#include <functional>


using guitest::PressKeys;
using guitest::Pump;
using guitest::PumpUntil;
using guitest::RectInParent;
using guitest::WindowText;

namespace {

RECT Scaled(int left, int top, int width, int height) {
  return RECT{ScaleToDisplay(left), ScaleToDisplay(top), ScaleToDisplay(left + width),
              ScaleToDisplay(top + height)};
}

std::string MenuText(HMENU menu, int position) {
  wchar_t text[128] = {};
  GetMenuStringW(menu, static_cast<UINT>(position), text, 128, MF_BYPOSITION);
  return Utf8(text);
}

::testing::AssertionResult SameRect(const RECT& actual, const RECT& expected) {
  if (EqualRect(&actual, &expected)) return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure()
         << "rect (" << actual.left << "," << actual.top << ")-(" << actual.right << ","
         << actual.bottom << ") instead of (" << expected.left << "," << expected.top << ")-("
         << expected.right << "," << expected.bottom << ")";
}

}  // namespace

TEST_F(MainWindowTest, StartsWithTheDesignedLayoutEmptyAndFocusInTheSearchField) {
  EXPECT_EQ(Form1->Caption(), "ソルミナ");
  RECT window;
  GetWindowRect(Form1->Handle(), &window);
  EXPECT_TRUE(SameRect(window, Scaled(106, 94, 415, 372)));
  LONG style = GetWindowLongW(Form1->Handle(), GWL_STYLE);
  EXPECT_TRUE(style & WS_THICKFRAME);
  EXPECT_TRUE(style & WS_MINIMIZEBOX);
  EXPECT_FALSE(style & WS_MAXIMIZEBOX);
  EXPECT_FALSE(style & (WS_HSCROLL | WS_VSCROLL));
  EXPECT_NE(SendMessageW(Form1->Handle(), WM_GETICON, ICON_BIG, 0), 0);

  struct Place {
    TWinControl* control;
    int left, top, width, height;
  };
  const Place places[] = {
      {Form1->ProgressBar1, 13, 23, 308, 15}, {Form1->Button3, 328, 0, 73, 25},
      {Form1->Edit1, 41, 0, 121, 20},         {Form1->Button1, 328, 29, 73, 25},
      {Form1->Panel1, 8, 64, 393, 257},       {Form1->ListBox1, 8, 8, 377, 241},
  };
  for (const Place& p : places)
    EXPECT_TRUE(SameRect(RectInParent(p.control->Handle()), Scaled(p.left, p.top, p.width, p.height)))
        << "control at designed left " << p.left << ", top " << p.top;
  // The labels fit their captions; the field after the wider second label
  // gives way to it and keeps its right edge.
  RECT label1 = RectInParent(Form1->Label1->Handle()), label2 = RectInParent(Form1->Label2->Handle());
  RECT edit1 = RectInParent(Form1->Edit1->Handle()), edit2 = RectInParent(Form1->Edit2->Handle());
  EXPECT_EQ(label1.left, ScaleToDisplay(11));
  EXPECT_EQ(label1.top, ScaleToDisplay(4));
  EXPECT_LE(label1.right, edit1.left);
  EXPECT_EQ(label2.left, ScaleToDisplay(172));
  EXPECT_EQ(label2.top, ScaleToDisplay(3));
  EXPECT_LT(label2.right, edit2.left);
  EXPECT_EQ(edit2.right, ScaleToDisplay(322));
  EXPECT_EQ(edit2.top, 0);

  EXPECT_EQ(WindowText(Form1->Label1->Handle()), "検索");
  EXPECT_EQ(WindowText(Form1->Label2->Handle()), "ソルミナ");
  EXPECT_EQ(WindowText(Form1->Button3->Handle()), "ソルミナ");
  EXPECT_EQ(WindowText(Form1->Button1->Handle()), "ﾌｧｲﾙﾘｽﾄｸﾘｱ");
  EXPECT_EQ(Form1->Edit1->Text(), "");
  EXPECT_EQ(Form1->Edit2->Text(), "");
  EXPECT_EQ(Form1->ListBox1->Items->Count(), 0);
  EXPECT_FALSE(Form1->ProgressBar1->Visible());
  EXPECT_TRUE(AllInputsEnabled());
  EXPECT_EQ(GetFocus(), Form1->Edit1->Handle());

  HMENU bar = GetMenu(Form1->Handle());
  ASSERT_NE(bar, nullptr);
  ASSERT_EQ(GetMenuItemCount(bar), 4);
  const std::vector<std::vector<std::string>> menus = {
      // The items between specified ones: the folder dialog below the open
      // command, then the list saved and read back.
      {"ﾌｧｲﾙ(&F)", "ﾌｧｲﾙを開く\tCtrl+O", "ﾌｫﾙﾀﾞを追加(&A)...\tShift+Ctrl+O", "ﾘｽﾄを保存(&S)...",
       "ﾘｽﾄを読み込む(&L)...", "終了(&X)"},
      // Below the three commands: a line (no text), the preview, the undo;
      // then a line, the replacement list and the last run's results.
      {"編集(&E)", "ソルミナ\tF3", "文字列ｸﾘｱ\tCtrl+D", "ﾌｧｲﾙﾘｽﾄｸﾘｱ\tCtrl+Del", "", "ﾌﾟﾚﾋﾞｭｰ(&P)\tShift+F3",
       "置換を元に戻す(&U)", "", "置換ﾘｽﾄ(&L)...", "実行結果(&R)..."},
      {"設定(&S)", "文字コード(&C)", "改行コードを保持(&L)", "更新日時を保持(&T)",
       "エラーのファイルを飛ばして続ける(&K)", "バックアップを作成(&B)...", "入力履歴を消去(&H)", "停電にも備えて書き込む(&D)",
       "正規表現(&R)"},
      {"ﾍﾙﾌﾟ", "ﾊﾞｰｼﾞｮﾝ情報"},
  };
  for (int m = 0; m < 4; ++m) {
    EXPECT_EQ(MenuText(bar, m), menus[m][0]);
    HMENU sub = GetSubMenu(bar, m);
    ASSERT_EQ(GetMenuItemCount(sub), static_cast<int>(menus[m].size()) - 1);
    for (size_t i = 1; i < menus[m].size(); ++i) EXPECT_EQ(MenuText(sub, static_cast<int>(i) - 1), menus[m][i]);
  }
}

// The access letter of a menu caption ("(&X)" before any shortcut text), or 0.
char AccessLetterOf(const std::string& text) {
  const std::size_t at = text.find("(&");
  return at != std::string::npos && at + 3 < text.size() && text[at + 3] == ')' ? text[at + 2] : 0;
}

// Every item the program added to the menus, in submenus too, has an
// access letter, and no two items of one menu share one; the specified
// captions stay without.
void ExpectAccessLetters(HMENU menu, const std::string& name) {
  static const std::set<std::string> specified = {"ﾌｧｲﾙを開く", "ソルミナ", "文字列ｸﾘｱ", "ﾌｧｲﾙﾘｽﾄｸﾘｱ", "ﾍﾙﾌﾟ",
                                                  "ﾊﾞｰｼﾞｮﾝ情報"};
  std::set<char> letters;
  for (int i = 0; i < GetMenuItemCount(menu); ++i) {
    const guitest::MenuEntry entry = guitest::MenuEntryAt(menu, i);
    if (entry.separator) continue;
    const std::string caption = entry.text.substr(0, entry.text.find('\t'));
    const char letter = AccessLetterOf(caption);
    if (specified.count(caption)) {
      EXPECT_EQ(letter, 0) << caption << " is specified without a letter";
    } else {
      EXPECT_NE(letter, 0) << caption << " in " << name << " has no access letter";
      EXPECT_TRUE(letter == 0 || letters.insert(letter).second) << caption << ": its letter is taken in " << name;
    }
    if (HMENU sub = GetSubMenu(menu, i)) ExpectAccessLetters(sub, caption);
  }
}

TEST_F(MainWindowTest, EveryMenuItemTheProgramAddedHasItsOwnAccessLetter) {
  ExpectAccessLetters(GetMenu(Form1->Handle()), "the menu bar");
}

TEST_F(MainWindowTest, TabCyclesTheFieldsTheButtonsAndTheList) {
  const HWND order[] = {Form1->Edit2->Handle(), Form1->Button3->Handle(), Form1->Button1->Handle(),
                        Form1->ListBox1->Handle(), Form1->Edit1->Handle()};
  ASSERT_EQ(GetFocus(), Form1->Edit1->Handle());
  for (HWND expected : order) {
    PressKeys({VK_TAB});
    EXPECT_EQ(GetFocus(), expected);
  }
  PressKeys({VK_SHIFT, VK_TAB});
  EXPECT_EQ(GetFocus(), Form1->ListBox1->Handle());
}

// One run over three real files, started by F3 in the replacement field
// and by a click on the Replace button.
class RunStartTest : public MainWindowTest, public ::testing::WithParamInterface<bool> {};

TEST_P(RunStartTest, RewritesEveryListedFileWithTheInputsLockedMeanwhile) {
  const bool byF3 = GetParam();
  guitest::TempFolder folder;
  std::vector<std::string> paths = {
      folder.Write("一.txt", Sjis("置換前と置換前\nx\n")),
      folder.Write("two.txt", Sjis("置換前\r\n")),
      folder.Write("表ソ.txt", Sjis("なし")),
  };
  for (const std::string& p : paths) Form1->ListBox1->Items->Add(p);
  Form1->Edit1->SetText("置換前");
  Form1->Edit2->SetText("後\\t");  // escapes are decoded by the run, not in the field

  RunObserver observer;
  if (byF3) {
    Form1->Edit2->SetFocus();
    PressKeys({VK_F3});
  } else {
    SendMessageW(Form1->Button3->Handle(), BM_CLICK, 0, 0);
  }

  EXPECT_EQ(guitest::ReadFileBytes(paths[0]), Sjis("後\tと後\t\r\nx\r\n"));
  EXPECT_EQ(guitest::ReadFileBytes(paths[1]), Sjis("後\t\r\n"));
  EXPECT_EQ(guitest::ReadFileBytes(paths[2]), Sjis("なし"));
  ASSERT_FALSE(observer.steps.empty()) << "the bar never moved during a run";
  for (const RunSnapshot& s : observer.steps) {
    EXPECT_EQ(s.max, 3);
    EXPECT_FALSE(s.file1 || s.edit1 || s.edit2 || s.edit3 || s.about1 || s.button1 || s.listBox1)
        << "an input was not locked at step " << s.position;
    EXPECT_TRUE(s.button3) << "the Replace button stays enabled";
  }
  EXPECT_EQ(observer.steps.back().position, 3);
  EXPECT_FALSE(Form1->ProgressBar1->Visible());
  EXPECT_TRUE(AllInputsEnabled());
  EXPECT_EQ(Form1->Edit2->Text(), "後\\t");
  EXPECT_TRUE(recorder.messageDialogs.empty());
}

INSTANTIATE_TEST_SUITE_P(ByF3AndByButton, RunStartTest, ::testing::Bool());

// F3 from any control that holds the focus gives it back after the run,
// whether the run ended well or at a failure's box: the run locks the
// inputs, which takes the focus from them meanwhile.
TEST_F(MainWindowTest, AfterARunTheFocusIsBackWhereF3WasPressed) {
  guitest::TempFolder folder;
  const std::string good = folder.Write("good.txt", "a\n");
  const std::string missing = folder.Path() + "\\missing.txt";
  Form1->Edit1->SetText("a");
  Form1->Edit2->SetText("a");
  const std::pair<TWinControl*, const char*> controls[] = {
      {Form1->Edit1, "Edit1"},     {Form1->Edit2, "Edit2"},       {Form1->Button3, "Button3"},
      {Form1->Button1, "Button1"}, {Form1->ListBox1, "ListBox1"},
  };
  for (const std::string& listed : {good, missing}) {
    Form1->ListBox1->Items->Clear();
    Form1->ListBox1->Items->Add(listed);
    for (const auto& [control, name] : controls) {
      control->SetFocus();
      ASSERT_EQ(GetFocus(), control->Handle()) << name;
      const std::size_t boxes = recorder.messageDialogs.size();
      PressKeys({VK_F3});
      EXPECT_EQ(recorder.messageDialogs.size(), boxes + (listed == missing ? 1 : 0)) << name;
      EXPECT_EQ(GetFocus(), control->Handle()) << name << " lost the focus (run over " << listed << ")";
    }
  }
}

// Half-width katakana is one byte: F3 keeps the 0x5C of 表 after ｱ and
// replaces the letter after ｱ.
TEST_F(MainWindowTest, F3ReadsHalfWidthKatakanaAsOneByte) {
  guitest::TempFolder folder;
  const std::string path = folder.Write("kana.txt", Sjis("ｱ表\\ﾃﾞｰﾀ\nｱa\n"));
  Form1->ListBox1->Items->Add(path);
  Form1->Edit1->SetFocus();
  for (const auto& run : {std::make_pair("\\\\", "/"), std::make_pair("a", "b")}) {
    Form1->Edit1->SetText(run.first);
    Form1->Edit2->SetText(run.second);
    PressKeys({VK_F3});
  }
  EXPECT_EQ(guitest::ReadFileBytes(path), Sjis("ｱ表/ﾃﾞｰﾀ\r\nｱb\r\n"));
  EXPECT_TRUE(recorder.messageDialogs.empty());
}

TEST_F(MainWindowTest, AnEmptyListLocksShowsAndHidesTheBarAndNothingElse) {
  RunObserver observer;
  SendMessageW(Form1->Button3->Handle(), BM_CLICK, 0, 0);
  ASSERT_FALSE(observer.steps.empty());
  EXPECT_EQ(observer.steps.back().max, 0);
  EXPECT_FALSE(observer.steps.back().edit1);
  EXPECT_FALSE(Form1->ProgressBar1->Visible());
  EXPECT_TRUE(AllInputsEnabled());
  EXPECT_TRUE(recorder.messageDialogs.empty());
}

// What arrives while the run lets messages through after its first file.
TEST_F(MainWindowTest, DuringARunDropsAreProcessedWhileShortcutsAndASecondPressDoNothing) {
  guitest::TempFolder folder;
  std::vector<std::string> paths;
  for (const char* name : {"a.txt", "b.txt", "c.txt"}) paths.push_back(folder.Write(name, "a\n"));
  std::string dropped = folder.Write("dropped.txt", "a\n");
  for (const std::string& p : paths) Form1->ListBox1->Items->Add(p);
  Form1->Edit1->SetText("a");
  Form1->Edit2->SetText("aa");

  bool posted = false;
  RunObserver observer([&](const RunSnapshot& s) {
    if (s.position != 1 || posted) return;
    posted = true;
    HWND form = Form1->Handle();
    PostMessageW(form, WM_DROPFILES, reinterpret_cast<WPARAM>(guitest::MakeDrop({dropped})), 0);
    PostMessageW(Form1->Button3->Handle(), BM_CLICK, 0, 0);  // a second press
    PostKey(form, VK_F3, false);                              // replace again
    PostKey(form, 'D', true);                                 // clear the strings
    PostKey(form, VK_DELETE, true);                           // clear the list
    PostKey(form, 'O', true);                                 // open dialog
  });
  SendMessageW(Form1->Button3->Handle(), BM_CLICK, 0, 0);
  ReleaseCtrl();

  ASSERT_TRUE(posted);
  for (const std::string& p : paths) EXPECT_EQ(guitest::ReadFileBytes(p), "aa\r\n") << p << " replaced once";
  EXPECT_EQ(guitest::ReadFileBytes(dropped), "aa\r\n") << "the dropped file joins the run";
  ASSERT_EQ(Form1->ListBox1->Items->Count(), 4);
  EXPECT_EQ(Form1->ListBox1->Items->Strings(3), dropped);
  EXPECT_EQ(observer.steps.back().position, 4);
  EXPECT_EQ(observer.steps.back().max, 3) << "the bar's maximum stays the count at the start";
  EXPECT_EQ(Form1->Edit1->Text(), "a");
  EXPECT_EQ(Form1->Edit2->Text(), "aa");
  EXPECT_TRUE(recorder.openRequests.empty());
  EXPECT_TRUE(AllInputsEnabled());
  EXPECT_FALSE(Form1->ProgressBar1->Visible());
}

// Letting messages through after each file paints what changed: the list,
// locked and unchanged during the run, is not painted again for each file.
TEST_F(MainWindowTest, ARunOverManyFilesDoesNotPaintTheListForEachFile) {
  constexpr int kFiles = 100;
  guitest::TempFolder folder;
  std::vector<std::string> paths;
  for (int i = 0; i < kFiles; ++i) paths.push_back(folder.Write("f" + std::to_string(i) + ".txt", "a\n"));
  for (const std::string& p : paths) Form1->ListBox1->Items->Add(p);
  Form1->Edit1->SetText("a");
  Form1->Edit2->SetText("b");
  UpdateWindow(Form1->ListBox1->Handle());  // the list paints its entries now, before the count

  guitest::PaintCounter list(Form1->ListBox1->Handle());
  SendMessageW(Form1->Button3->Handle(), BM_CLICK, 0, 0);
  EXPECT_LT(list.paints, 10) << "painted for each file";
  for (const std::string& p : paths) ASSERT_EQ(guitest::ReadFileBytes(p), "b\r\n") << p;
  EXPECT_TRUE(recorder.messageDialogs.empty());
}

TEST_F(MainWindowTest, ACloseDuringARunTakesEffectAfterIt) {
  guitest::TempFolder folder;
  std::vector<std::string> paths;
  for (const char* name : {"a.txt", "b.txt", "c.txt"}) paths.push_back(folder.Write(name, "a"));
  for (const std::string& p : paths) Form1->ListBox1->Items->Add(p);
  Form1->Edit1->SetText("a");
  Form1->Edit2->SetText("b");
  RunObserver observer([](const RunSnapshot& s) {
    if (s.position == 1) PostMessageW(Form1->Handle(), WM_CLOSE, 0, 0);
  });
  SendMessageW(Form1->Button3->Handle(), BM_CLICK, 0, 0);
  for (const std::string& p : paths) EXPECT_EQ(guitest::ReadFileBytes(p), "b");
  EXPECT_TRUE(Application->Terminated());
}

TEST_F(MainWindowTest, AFileThatCannotBeOpenedEndsTheRunWithTheOpenErrorBox) {
  guitest::TempFolder folder;
  std::string first = folder.Write("first.txt", "a\n");
  std::string missing = folder.Path() + "\\missing.txt";
  std::string third = folder.Write("third.txt", "a\n");
  for (const std::string& p : {first, missing, third}) Form1->ListBox1->Items->Add(p);
  Form1->Edit1->SetText("a");
  Form1->Edit2->SetText("b");
  SendMessageW(Form1->Button3->Handle(), BM_CLICK, 0, 0);

  EXPECT_EQ(guitest::ReadFileBytes(first), "b\r\n");
  EXPECT_EQ(guitest::ReadFileBytes(third), "a\n") << "files after the failure stay untouched";
  ASSERT_EQ(recorder.messageDialogs.size(), 1u);
  const MessageDialogRequest& box = recorder.messageDialogs[0];
  EXPECT_EQ(box.text, L"ファイル　オープンエラー");
  EXPECT_EQ(box.caption, L"確認");
  EXPECT_EQ(box.type, mtConfirmation);
  EXPECT_EQ(box.buttons, TMsgDlgButtons{mbYes});
  EXPECT_EQ(Form1->ListBox1->Items->Count(), 3);
  EXPECT_TRUE(AllInputsEnabled());
  EXPECT_FALSE(Form1->ProgressBar1->Visible());
}

// A write that fails: the file keeps its bytes (put back), or they are
// saved beside it and the box names the saved copy too.
class WriteFailureTest : public MainWindowTest, public ::testing::WithParamInterface<int> {};

TEST_P(WriteFailureTest, ShowsTheWriteErrorBoxWithThePath) {
  const int failingWrites = GetParam();
  guitest::TempFolder folder;
  std::string path = folder.Write("w.txt", "a\n");
  Form1->ListBox1->Items->Add(path);
  Form1->Edit1->SetText("a");
  Form1->Edit2->SetText("b");
  files.FailWritesAfter(0, failingWrites);
  SendMessageW(Form1->Button3->Handle(), BM_CLICK, 0, 0);
  files.StopFailingWrites();

  ASSERT_EQ(recorder.messageDialogs.size(), 1u);
  const MessageDialogRequest& box = recorder.messageDialogs[0];
  std::wstring expected = L"ファイル　書き込みエラー\n" + Widen(path);
  EXPECT_EQ(box.text.substr(0, expected.size()), expected);
  EXPECT_EQ(box.type, mtError);
  EXPECT_EQ(box.caption, L"エラー");
  EXPECT_EQ(box.buttons, TMsgDlgButtons{mbOK});
  if (failingWrites == 1) {
    EXPECT_EQ(box.text, expected);
    EXPECT_EQ(guitest::ReadFileBytes(path), "a\n");
  } else {
    EXPECT_NE(box.text.find(L".solmina-recovery"), std::wstring::npos) << Utf8(box.text);
  }
  EXPECT_TRUE(AllInputsEnabled());
}

INSTANTIATE_TEST_SUITE_P(PutBackOrSaved, WriteFailureTest, ::testing::Values(1, 2));

// The run ends at a failed write: the box tells how many of the listed
// files after it were left unprocessed (nothing when it was the last).
TEST_F(MainWindowTest, AWriteFailureTellsHowManyFilesAfterItWereNotProcessed) {
  guitest::TempFolder folder;
  struct Case {
    int failingFile;  // 0-based; each file before it writes 3 bytes ("b\r\n")
    const wchar_t* notProcessed;
  };
  const Case cases[] = {
      {0, L"\n以降の 3 個のファイルは処理していません。"},
      {2, L"\n以降の 1 個のファイルは処理していません。"},
      {3, L""},
  };
  Form1->Edit1->SetText("a");
  Form1->Edit2->SetText("b");
  for (const Case& c : cases) {
    std::vector<std::string> paths;
    Form1->ListBox1->Items->Clear();
    for (const char* name : {"1.txt", "2.txt", "3.txt", "4.txt"}) {
      paths.push_back(folder.Write(name, "a\n"));
      Form1->ListBox1->Items->Add(paths.back());
    }
    recorder.messageDialogs.clear();
    files.FailWritesAfter(3 * c.failingFile, 1);
    SendMessageW(Form1->Button3->Handle(), BM_CLICK, 0, 0);
    files.StopFailingWrites();

    ASSERT_EQ(recorder.messageDialogs.size(), 1u) << "failing file " << c.failingFile;
    EXPECT_EQ(recorder.messageDialogs[0].text, L"ファイル　書き込みエラー\n" +
                                                   Widen(paths[c.failingFile]) + c.notProcessed);
    for (int i = 0; i < 4; ++i)
      EXPECT_EQ(guitest::ReadFileBytes(paths[i]), i < c.failingFile ? "b\r\n" : "a\n")
          << "file " << i << " of a run failing at " << c.failingFile;
  }
}

TEST_F(MainWindowTest, AStringThatShiftJisCannotHoldIsRefusedBeforeAnythingIsTouched) {
  guitest::TempFolder folder;
  std::string path = folder.Write("k.txt", "a\n");
  Form1->ListBox1->Items->Add(path);
  Form1->EncodingSjis1->Click();  // in the other modes the pair may hold any character
  Form1->Edit1->SetText("a");
  Form1->Edit2->SetText("한");
  RunObserver observer;
  SendMessageW(Form1->Button3->Handle(), BM_CLICK, 0, 0);
  ASSERT_EQ(recorder.messageDialogs.size(), 1u);
  EXPECT_NE(recorder.messageDialogs[0].text.find(L"置換文字列"), std::wstring::npos);
  EXPECT_EQ(recorder.messageDialogs[0].type, mtError);
  EXPECT_TRUE(observer.steps.empty()) << "no run started";
  EXPECT_EQ(guitest::ReadFileBytes(path), "a\n");
  EXPECT_EQ(Form1->Edit2->Text(), "한");
}

TEST_F(MainWindowTest, CtrlDEmptiesBothFieldsFromTheListAndLeavesTheList) {
  Form1->ListBox1->Items->Add("C:\\a.txt");
  Form1->Edit1->SetText("検索");
  Form1->Edit2->SetText("置換");
  Form1->ListBox1->SetFocus();
  PressKeys({VK_CONTROL, 'D'});
  EXPECT_EQ(Form1->Edit1->Text(), "");
  EXPECT_EQ(Form1->Edit2->Text(), "");
  EXPECT_EQ(Form1->ListBox1->Items->Count(), 1);
  EXPECT_EQ(GetFocus(), Form1->ListBox1->Handle());
}

TEST_F(MainWindowTest, CtrlDelInTheListClearsTheWholeList) {
  for (const char* p : {"C:\\a.txt", "C:\\b.txt", "C:\\c.txt"}) Form1->ListBox1->Items->Add(p);
  Form1->ListBox1->SetSelected(1, true);
  Form1->ListBox1->SetFocus();
  PressKeys({VK_CONTROL, VK_DELETE});
  EXPECT_EQ(Form1->ListBox1->Items->Count(), 0);
}

TEST_F(MainWindowTest, ResizingStretchesThePanelAndTheListOnlyAndNarrowingBringsAScrollBar) {
  HWND form = Form1->Handle();
  std::vector<TWinControl*> fixed = {Form1->Label1, Form1->Label2, Form1->Edit1, Form1->Edit2,
                                     Form1->Button3, Form1->Button1};
  std::vector<RECT> before;
  for (TWinControl* c : fixed) before.push_back(RectInParent(c->Handle()));
  RECT panel = RectInParent(Form1->Panel1->Handle()), list = RectInParent(Form1->ListBox1->Handle());
  RECT window;
  GetWindowRect(form, &window);
  int width = window.right - window.left, height = window.bottom - window.top;

  // SetWindowPos on this thread's window handles WM_SIZE, and the layout and
  // scroll bars it sets, before it returns.
  SetWindowPos(form, nullptr, 0, 0, width + 100, height + 80, SWP_NOMOVE | SWP_NOZORDER);
  for (size_t i = 0; i < fixed.size(); ++i) EXPECT_TRUE(SameRect(RectInParent(fixed[i]->Handle()), before[i]));
  RECT grownPanel = panel, grownList = list;
  grownPanel.right += 100;
  grownPanel.bottom += 80;
  grownList.right += 100;
  grownList.bottom += 80;
  EXPECT_TRUE(SameRect(RectInParent(Form1->Panel1->Handle()), grownPanel));
  EXPECT_TRUE(SameRect(RectInParent(Form1->ListBox1->Handle()), grownList));
  EXPECT_FALSE(GetWindowLongW(form, GWL_STYLE) & WS_HSCROLL);

  // Narrow the client area to exactly 401 pixels, then to 400.
  auto setClientWidth = [&](int clientWidth) {
    RECT client, outer;
    GetClientRect(form, &client);
    GetWindowRect(form, &outer);
    int outerWidth = (outer.right - outer.left) - client.right + clientWidth;
    SetWindowPos(form, nullptr, 0, 0, outerWidth, height, SWP_NOMOVE | SWP_NOZORDER);
  };
  setClientWidth(ScaleToDisplay(401));
  EXPECT_FALSE(GetWindowLongW(form, GWL_STYLE) & WS_HSCROLL);
  setClientWidth(ScaleToDisplay(401) - 1);
  EXPECT_TRUE(GetWindowLongW(form, GWL_STYLE) & WS_HSCROLL);
  EXPECT_FALSE(GetWindowLongW(form, GWL_STYLE) & WS_VSCROLL);
  SetWindowPos(form, nullptr, 0, 0, width, height, SWP_NOMOVE | SWP_NOZORDER);
  EXPECT_FALSE(GetWindowLongW(form, GWL_STYLE) & WS_HSCROLL);
}

TEST_F(MainWindowTest, AnExceptionFromAHandlerIsShownWithTheTitleAndTheWindowGoesOn) {
  recorder.openFileName = [](OPENFILENAMEW&) -> BOOL { throw Exception("ダイアログを開けません"); };
  PressKeys({VK_CONTROL, 'O'});  // from the message loop's shortcut handling
  Form1->Button1->OnClick = [](TObject*) { throw Exception("止まりました."); };
  SendMessageW(Form1->Button1->Handle(), BM_CLICK, 0, 0);  // from a window procedure

  ASSERT_EQ(recorder.messageBoxes.size(), 2u);
  EXPECT_EQ(recorder.messageBoxes[0].text, L"ダイアログを開けません.");
  EXPECT_EQ(recorder.messageBoxes[1].text, L"止まりました.");
  for (const auto& box : recorder.messageBoxes) {
    EXPECT_EQ(box.caption, L"ソルミナ");
    EXPECT_EQ(box.flags, static_cast<UINT>(MB_OK | MB_ICONSTOP));
  }
  Form1->Edit1->SetText("x");
  Form1->Edit1->SetFocus();
  PressKeys({VK_CONTROL, 'D'});
  EXPECT_EQ(Form1->Edit1->Text(), "") << "the window goes on";
  EXPECT_FALSE(Application->Terminated());
}

// Exit, the close box and Alt+F4 end the program without a question.
class CloseTest : public MainWindowTest, public ::testing::WithParamInterface<int> {};

TEST_P(CloseTest, EndsTheMessageLoop) {
  Form1->ListBox1->Items->Add("C:\\a.txt");
  switch (GetParam()) {
    case 0: Form1->Close1Click(Form1->Close1); break;
    case 1: PostMessageW(Form1->Handle(), WM_CLOSE, 0, 0); break;
    case 2: PressKeys({VK_MENU, VK_F4}); break;
  }
  EXPECT_TRUE(PumpUntil([] { return Application->Terminated(); }));
  EXPECT_TRUE(recorder.messageDialogs.empty() && recorder.messageBoxes.empty());
}

INSTANTIATE_TEST_SUITE_P(ExitCloseBoxAltF4, CloseTest, ::testing::Values(0, 1, 2));

// Windows ending the session during a run stops it as Esc does: the query
// (answered yes) and the end come while the run lets messages through after
// a file; that file is whole, the next one is finished, no later file is
// touched, and the program ends without a box.
TEST_F(MainWindowTest, TheSessionEndingDuringARunStopsItAfterTheFileInHand) {
  EXPECT_EQ(SendMessageW(Form1->Handle(), WM_QUERYENDSESSION, 0, ENDSESSION_LOGOFF), TRUE)
      << "outside a run the session may end";
  EXPECT_FALSE(Application->Terminated());
  guitest::TempFolder folder;
  const int kFiles = 8, kEndAt = 2;
  std::vector<std::string> paths;
  for (int i = 0; i < kFiles; ++i) {
    paths.push_back(folder.Write("f" + std::to_string(i) + ".txt", "a\r\n"));
    Form1->ListBox1->Items->Add(paths.back());
  }
  RunObserver observer([](const RunSnapshot& s) {
    if (s.position != kEndAt) return;
    PostMessageW(Form1->Handle(), WM_QUERYENDSESSION, 0, ENDSESSION_LOGOFF);
    PostMessageW(Form1->Handle(), WM_ENDSESSION, TRUE, ENDSESSION_LOGOFF);
  });
  Form1->Edit1->SetText("a");
  Form1->Edit2->SetText("b");
  SendMessageW(Form1->Button3->Handle(), BM_CLICK, 0, 0);
  for (int i = 0; i < kFiles; ++i)
    EXPECT_EQ(guitest::ReadFileBytes(paths[static_cast<std::size_t>(i)]), i <= kEndAt ? "b\r\n" : "a\r\n")
        << "file " << i;
  EXPECT_TRUE(Application->Terminated());
  EXPECT_TRUE(recorder.messageDialogs.empty());
}
