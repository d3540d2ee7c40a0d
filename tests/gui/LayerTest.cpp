// The window layer on its own: the real message boxes (read from a second
// thread), the routing of key presses to menu shortcuts before the focused
// control, the list's exact bytes, the progress bar's paced drawing, and
// the command-line access.
#include <gtest/gtest.h>

#include <cstdlib>
#include <thread>

#include "tests/gui/GuiTestSupport.h"
#include "vcl/Vcl.h"

#include <commctrl.h>

using guitest::ChildrenOfClass;
using guitest::WindowText;

namespace {

class LayerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_NE(std::getenv("DISPLAY"), nullptr) << "the window tests need an X display";
    RestoreSystemCalls();
    Application->Initialize();
    Application->SetTitle("ソルミナ");
  }
  void TearDown() override {
    Application->DestroyForms();
    RestoreSystemCalls();
    EXPECT_FALSE(watchdog.Fired()) << "the test hung";
  }
  guitest::Watchdog watchdog{60};
};

// What a second thread read from a system dialog before pressing a button.
struct BoxSeen {
  bool found = false;
  std::string caption, text;
  HICON icon = nullptr;
  std::vector<std::string> buttons;
  bool firstButtonDefault = false;
  RECT rect{};
  bool openAfterEscape = false;
};

// Waits for the dialog, reads it, tries Esc, then presses its first button.
std::thread ReadAndPress(BoxSeen& seen) {
  return std::thread([&seen] {
    HWND dialog = guitest::WaitForDialog();
    if (!dialog) return;
    seen.found = true;
    guitest::WaitUntil([dialog] {
      return !ChildrenOfClass(dialog, L"Button").empty() &&
             !WindowText(GetDlgItem(dialog, 0xFFFF)).empty();
    });
    seen.caption = WindowText(dialog);
    seen.text = WindowText(GetDlgItem(dialog, 0xFFFF));
    for (HWND s : ChildrenOfClass(dialog, L"Static"))
      if ((GetWindowLongW(s, GWL_STYLE) & SS_TYPEMASK) == SS_ICON)
        seen.icon = reinterpret_cast<HICON>(SendMessageW(s, STM_GETICON, 0, 0));
    std::vector<HWND> buttons = ChildrenOfClass(dialog, L"Button");
    for (HWND b : buttons) seen.buttons.push_back(WindowText(b));
    if (!buttons.empty())
      seen.firstButtonDefault = (GetWindowLongW(buttons[0], GWL_STYLE) & 0x0F) == BS_DEFPUSHBUTTON;
    GetWindowRect(dialog, &seen.rect);
    // What Esc sends; sent, so that it has been handled on return.
    SendMessageTimeoutW(dialog, WM_COMMAND, IDCANCEL, 0, SMTO_NORMAL, 2000, nullptr);
    seen.openAfterEscape = IsWindow(dialog) && IsWindowVisible(dialog);
    if (seen.openAfterEscape && !buttons.empty()) PostMessageW(buttons[0], BM_CLICK, 0, 0);
  });
}

bool CentredOnScreen(const RECT& r) {
  int w = r.right - r.left, h = r.bottom - r.top;
  return r.left == (GetSystemMetrics(SM_CXSCREEN) - w) / 2 &&
         r.top == (GetSystemMetrics(SM_CYSCREEN) - h) / 2;
}

}  // namespace

TEST_F(LayerTest, TheRealErrorBoxShowsTitleMessageWithFullStopStopIconAndOk) {
  BoxSeen seen;
  std::thread reader = ReadAndPress(seen);
  Exception e("ファイルが見つかりません");
  Application->ShowException(&e);
  reader.join();
  ASSERT_TRUE(seen.found);
  EXPECT_EQ(seen.caption, "ソルミナ");
  EXPECT_EQ(seen.text, "ファイルが見つかりません.");
  EXPECT_EQ(seen.icon, LoadIconW(nullptr, MAKEINTRESOURCEW(32513)));  // IDI_HAND
  EXPECT_EQ(seen.buttons, std::vector<std::string>{"OK"});
}

TEST(ErrorBoxText, AddsAFullStopAfterACharacterAboveIt) {
  const struct {
    const char* message;
    const wchar_t* shown;
  } cases[] = {
      {"", L""},           {"abc", L"abc."},  {"abc.", L"abc."}, {"エラー", L"エラー."},
      {"(1)", L"(1)"},     {"a-", L"a-"},     {"a/", L"a/."},    {"終わり。", L"終わり。."},
  };
  for (const auto& c : cases) EXPECT_EQ(ErrorBoxText(c.message), c.shown) << c.message;
}

// The real message dialogs: the open-failure box and the write-failure box.
TEST_F(LayerTest, TheRealMessageDialogsHaveTheirCaptionIconAndButtons) {
  const struct {
    TMsgDlgType type;
    TMsgDlgButtons buttons;
    const char* caption;
    LPCWSTR icon;
    const char* button;
    bool escapeCloses;
    int result;
  } cases[] = {
      {mtConfirmation, {mbYes}, "確認", MAKEINTRESOURCEW(32514), "はい(&Y)", false, mrYes},
      {mtError, {mbOK}, "エラー", MAKEINTRESOURCEW(32513), "OK", true, mrOk},
  };
  for (const auto& c : cases) {
    BoxSeen seen;
    std::thread reader = ReadAndPress(seen);
    int result = MessageDlg("ファイル　オープンエラー", c.type, c.buttons, 0);
    reader.join();
    ASSERT_TRUE(seen.found) << c.caption;
    EXPECT_EQ(seen.caption, c.caption);
    EXPECT_EQ(seen.text, "ファイル　オープンエラー");
    EXPECT_EQ(seen.icon, LoadIconW(nullptr, c.icon));
    EXPECT_EQ(seen.buttons, std::vector<std::string>{c.button});
    EXPECT_TRUE(seen.firstButtonDefault);
    EXPECT_TRUE(CentredOnScreen(seen.rect));
    EXPECT_EQ(seen.openAfterEscape, !c.escapeCloses) << c.caption;
    EXPECT_EQ(result, c.result) << c.caption;
  }
}

// A form with a menu item on F3 and a list that records the keys it gets.
class ShortCutTest : public LayerTest {
 protected:
  void SetUp() override {
    LayerTest::SetUp();
    Application->CreateForm(form);
    form->SetBounds(100, 100, 300, 200);
    menu = new TMainMenu(form);
    top = new TMenuItem(form);
    top->SetCaption("編集(&E)");
    item = new TMenuItem(form);
    item->SetCaption("ソルミナ");
    item->SetShortCut(VK_F3);
    item->OnClick = [this](TObject*) { ++clicks; };
    menu->Items()->Add(top);
    top->Add(item);
    form->SetMenu(menu);
    list = new TListBox(form);
    list->SetParent(form);
    list->SetBounds(8, 8, 200, 100);
    list->SetTabStop(true);
    list->OnKeyDown = [this](TObject*, WORD& key, TShiftState) { keys.push_back(key); };
    form->Show();
    ASSERT_TRUE(guitest::PumpUntil([this] { return GetForegroundWindow() == form->Handle(); }));
    list->SetFocus();
  }
  TForm* form = nullptr;
  TMainMenu* menu = nullptr;
  TMenuItem *top = nullptr, *item = nullptr;
  TListBox* list = nullptr;
  int clicks = 0;
  std::vector<WORD> keys;
};

TEST_F(ShortCutTest, AShortCutIsTakenBeforeTheFocusedControlAndRunsOnlyWhenAllItsMenusAreEnabled) {
  const struct {
    bool topEnabled, itemEnabled;
    int clicks;
  } cases[] = {{true, true, 1}, {false, true, 0}, {true, false, 0}};
  for (const auto& c : cases) {
    clicks = 0;
    keys.clear();
    top->SetEnabled(c.topEnabled);
    item->SetEnabled(c.itemEnabled);
    guitest::PressKeys({VK_F3});
    EXPECT_EQ(clicks, c.clicks) << "menu " << c.topEnabled << ", item " << c.itemEnabled;
    EXPECT_TRUE(keys.empty()) << "the list never sees a shortcut key";
  }
  guitest::PressKeys({VK_F4});
  EXPECT_EQ(keys, std::vector<WORD>{VK_F4}) << "other keys reach the focused control";
  guitest::PressKeys({VK_SHIFT, VK_F3});
  EXPECT_EQ(clicks, 0) << "Shift+F3 is not F3";
}

TEST_F(LayerTest, ListEntriesComeBackByteForByte) {
  TForm* form = nullptr;
  Application->CreateForm(form);
  auto* list = new TListBox(form);
  list->SetParent(form);
  // Paths in the path form (UTF-8), and bytes that are none: kept as given,
  // shown with U+FFFD for each byte that is not UTF-8.
  const std::vector<std::string> entries = {
      "C:\\表\\한\\a.txt",
      "C:\\x\xE8\xA1",        // a sequence cut short
      std::string("C:\\\xB1\xDF", 5),
      std::string(600, 'a'),
      "C:\\\xED\xA0\x80",     // a lone surrogate, as a UTF-16 name may hold
  };
  for (const std::string& e : entries) list->Items->Add(e);
  ASSERT_EQ(list->Items->Count(), 5);
  for (int i = 0; i < 5; ++i) EXPECT_EQ(list->Items->Strings(i), entries[static_cast<size_t>(i)]);
  const std::wstring expected[] = {L"C:\\表\\한\\a.txt", L"C:\\x\xFFFD\xFFFD", L"C:\\\xFFFD\xFFFD"};
  for (int i = 0; i < 3; ++i) {
    wchar_t shown[64] = {};
    SendMessageW(list->Handle(), LB_GETTEXT, static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(shown));
    EXPECT_EQ(std::wstring(shown), expected[i]) << i;
  }
  wchar_t lone[8] = {};
  SendMessageW(list->Handle(), LB_GETTEXT, 4, reinterpret_cast<LPARAM>(lone));
  EXPECT_EQ(std::wstring(lone), std::wstring(L"C:\\") + wchar_t(0xD800));
  list->Items->Delete(4);
  list->Items->Delete(1);
  list->Items->Delete(7);
  EXPECT_EQ(list->Items->Strings(1), entries[2]);
  EXPECT_EQ(list->Items->Strings(-1), "");
  EXPECT_EQ(SendMessageW(list->Handle(), LB_GETCOUNT, 0, 0), 3);
}

// A run steps the bar once per file. Steps in quick succession are drawn a
// few times in all, not once each; the last one reaches the native bar as
// soon as messages are handled; a step back, or a step after a pause, is
// drawn at once.
TEST_F(LayerTest, QuickStepsOfTheProgressBarAreDrawnPacedAndNoneIsLeftUnshown) {
  TForm* form = nullptr;
  Application->CreateForm(form);
  form->SetBounds(100, 100, 340, 80);
  auto* bar = new TProgressBar(form);
  bar->SetParent(form);
  bar->SetBounds(8, 8, 300, 15);
  ULONGLONG now = 1000000;  // the bar's clock, moved by the test
  bar->Clock = [&now] { return now; };
  form->Show();
  ASSERT_TRUE(guitest::PumpUntil([&] { return GetForegroundWindow() == form->Handle(); }));
  bar->SetMax(1000);
  now += 2 * TProgressBar::kDrawInterval;
  auto shown = [bar] { return static_cast<int>(SendMessageW(bar->Handle(), PBM_GETPOS, 0, 0)); };

  guitest::PaintCounter counter(bar->Handle());
  bar->SetPosition(1);
  EXPECT_EQ(shown(), 1) << "the first step after a pause is drawn at once";
  EXPECT_EQ(counter.paints, 1) << "and painted before SetPosition returns";
  for (int i = 2; i <= 1000; ++i) bar->SetPosition(i);
  EXPECT_EQ(bar->Position(), 1000);
  EXPECT_LT(counter.paints, 100) << "quick steps are painted one by one";
  EXPECT_TRUE(guitest::PumpUntil([&] { return shown() == 1000; }, 2000))
      << "the last step never reached the bar: it shows " << shown();

  bar->SetPosition(10);
  EXPECT_EQ(shown(), 10) << "a step back is drawn at once";
  now += 2 * TProgressBar::kDrawInterval;
  bar->SetPosition(11);
  EXPECT_EQ(shown(), 11) << "a step after a pause is drawn at once";
}

// Control texts come back whole, however long, for each control that has
// one: a caption of 300 characters is not cut at 256.
TEST_F(LayerTest, ALongCaptionOrTextComesBackWhole) {
  TForm* form = nullptr;
  Application->CreateForm(form);
  auto* button = new TButton(form);
  button->SetParent(form);
  auto* edit = new TEdit(form);
  edit->SetParent(form);
  std::string text;
  for (int i = 0; i < 100; ++i) text += "表a\xF0\x9F\x98\x80";  // 300 characters, 400 UTF-16 units
  button->SetCaption(text);
  edit->SetText(text);
  form->SetCaption(text);
  EXPECT_EQ(button->Caption(), text);
  EXPECT_EQ(edit->Text(), text);
  EXPECT_EQ(form->Caption(), text);
  button->SetCaption("");
  EXPECT_EQ(button->Caption(), "");
}

TEST(ParamStr, SplitsTheCommandLineAfterTheProgramPath) {
  Outside().commandLine = [] { return std::string("\"C:\\Program Files\\solmina.exe\" a.txt \"b c.txt\""); };
  EXPECT_EQ(ParamCount(), 2);
  EXPECT_EQ(ParamStr(1), "a.txt");
  EXPECT_EQ(ParamStr(2), "b c.txt");
  EXPECT_EQ(ParamStr(3), "");
  std::string self = ParamStr(0);
  EXPECT_EQ(self.substr(self.size() - 4), ".exe");
  // The split is kept between calls, but never past a change of the line.
  Outside().commandLine = [] { return std::string("solmina.exe x.txt"); };
  EXPECT_EQ(ParamCount(), 1);
  EXPECT_EQ(ParamStr(1), "x.txt");
  Outside().commandLine = [] { return std::string("solmina.exe"); };
  EXPECT_EQ(ParamCount(), 0);
  EXPECT_EQ(ParamStr(1), "");
  RestoreSystemCalls();
}

TEST(ShortCutText, NamesTheKeysAsTheMenuShowsThem) {
  const struct {
    TShortCut shortCut;
    const char* text;
  } cases[] = {{0x404F, "Ctrl+O"}, {0x72, "F3"}, {0x4044, "Ctrl+D"}, {0x402E, "Ctrl+Del"},
               {scShift | scAlt | 'X', "Shift+Alt+X"}, {0, ""}};
  for (const auto& c : cases) EXPECT_EQ(ShortCutToText(c.shortCut), c.text);
}

// The list view shows what OnData gives for each cell, however long,
// reports a newly selected item once, and starts afresh with a new count.
TEST_F(LayerTest, ListViewCellsAndSelection) {
  TForm* form = nullptr;
  Application->CreateForm(form);
  auto* view = new TListView(form);
  view->SetParent(form);
  view->SetBounds(8, 8, 300, 100);
  view->AddColumn("ファイル", 100);
  view->AddColumn("置換数", 50, taRightJustify);
  const std::string longText(700, 'x');
  view->OnData = [&longText](int item, int column) -> std::string {
    if (column == 1) return std::to_string(item * 10);
    return item == 1 ? longText : "表" + std::to_string(item) + ".txt";
  };
  int selections = 0;
  view->OnSelectItem = [&selections](TObject*) { ++selections; };
  view->SetItemCount(3);
  EXPECT_EQ(view->Count(), 3);
  EXPECT_EQ(view->Cell(0, 0), "表0.txt");
  EXPECT_EQ(view->Cell(1, 0), longText);
  EXPECT_EQ(view->Cell(2, 1), "20");
  EXPECT_EQ(view->Cell(3, 0), "") << "no such item";
  EXPECT_EQ(view->Cell(0, 2), "") << "no such column";

  EXPECT_EQ(view->ItemIndex(), -1);
  view->SetItemIndex(1);
  EXPECT_EQ(view->ItemIndex(), 1);
  view->SetItemIndex(1);
  view->SetItemIndex(2);
  EXPECT_EQ(view->ItemIndex(), 2) << "one selected item at a time";
  EXPECT_EQ(selections, 2) << "once per newly selected item";
  view->SetItemCount(0);
  EXPECT_EQ(view->Count(), 0);
  EXPECT_EQ(view->ItemIndex(), -1);
}

// Esc clicks the form's cancel button, and does nothing in a form without one.
TEST_F(LayerTest, EscClicksTheCancelButton) {
  TForm* form = nullptr;
  Application->CreateForm(form);
  form->SetBounds(100, 100, 300, 200);
  auto* button = new TButton(form);
  button->SetParent(form);
  button->SetBounds(8, 8, 75, 25);
  int clicks = 0;
  button->OnClick = [&clicks](TObject*) { ++clicks; };
  form->Show();
  ASSERT_TRUE(guitest::PumpUntil([form] { return GetForegroundWindow() == form->Handle(); }));
  guitest::PressKeys({VK_ESCAPE});
  EXPECT_EQ(clicks, 0);
  button->SetCancel(true);
  guitest::PressKeys({VK_ESCAPE});
  EXPECT_EQ(clicks, 1);
}

// Alt and an access letter clicks the button or turns over the check box
// whose caption marks it, whatever has the focus; "&&" marks none, a
// disabled control is passed over, and a letter nothing marks does nothing.
TEST_F(LayerTest, AltAndAnAccessLetterClicksItsButtonOrCheckBox) {
  TForm* form = nullptr;
  Application->CreateForm(form);
  form->SetBounds(100, 100, 300, 200);
  auto button = [form](int top, const char* caption, int& clicks) {
    auto* b = new TButton(form);
    b->SetParent(form);
    b->SetBounds(8, top, 120, 25);
    b->SetCaption(caption);
    b->OnClick = [&clicks](TObject*) { ++clicks; };
    return b;
  };
  int add = 0, ampersand = 0, off = 0, checks = 0;
  button(8, "追加(&A)", add);
  button(36, "R&&D", ampersand);
  TButton* disabled = button(64, "無効(&Z)", off);
  disabled->SetEnabled(false);
  auto* check = new TCheckBox(form);
  check->SetParent(form);
  check->SetBounds(8, 92, 160, 20);
  check->SetCaption("サブフォルダも検索(&s)");
  check->OnClick = [&checks](TObject*) { ++checks; };
  auto* edit = new TEdit(form);
  edit->SetParent(form);
  edit->SetBounds(8, 120, 120, 20);
  form->Show();
  ASSERT_TRUE(guitest::PumpUntil([form] { return GetForegroundWindow() == form->Handle(); }));
  edit->SetFocus();
  guitest::PressKeys({VK_MENU, 'A'});
  EXPECT_EQ(add, 1);
  guitest::PressKeys({VK_MENU, 'S'});  // the letter in either case
  EXPECT_TRUE(check->Checked());
  EXPECT_EQ(checks, 1);
  EXPECT_EQ(GetFocus(), check->Handle()) << "a check box takes the focus";
  guitest::PressKeys({VK_MENU, 'D'});
  guitest::PressKeys({VK_MENU, 'Z'});
  guitest::PressKeys({VK_MENU, 'Q'});
  EXPECT_EQ(ampersand + off, 0);
  EXPECT_EQ(add, 1);
  guitest::PressKeys({'A'});  // without Alt: a key for the focused control
  EXPECT_EQ(add, 1);
}
