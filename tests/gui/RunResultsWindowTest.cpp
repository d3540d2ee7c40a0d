// The results of a run as its users meet them: the line at the progress
// bar's place after every run (never moving a control), 編集 > 実行結果(&R)...
// with a row per entry of the last run, and the window coming by itself,
// without taking the focus, after a run that failed, skipped a file or
// left entries, with the failed entry selected in the file list; the
// list copied as text, and a row opened as the list's Enter opens a file.
#include "tests/gui/MainWindowFixture.h"
#include "app/RunResultsWindow.h"
#include "tests/gui/RunObserver.h"

using guitest::PressKeys;
using guitest::Rows;

namespace {

using Row = std::vector<std::string>;

bool ResultsShown() { return Form1->ResultsWindow() && IsWindowVisible(Form1->ResultsWindow()->Handle()); }

// True when a comes before b in the order of the top-level windows, from the top.
bool Above(HWND a, HWND b) {
  for (HWND w = GetTopWindow(nullptr); w; w = GetWindow(w, GW_HWNDNEXT)) {
    if (w == a) return true;
    if (w == b) return false;
  }
  return false;
}

}  // namespace

using RunResultsTest = MainWindowTest;

TEST_F(RunResultsTest, ARunThatDidAllItWasAskedTellsItOnTheLineAndOpensNothing) {
  guitest::TempFolder folder;
  Form1->ListBox1->Items->Add(folder.Write("a.txt", "a a\r\n"));
  Form1->ListBox1->Items->Add(folder.Write("b.txt", "none\r\n"));
  Form1->Edit1->SetText("a");
  Form1->Edit2->SetText("b");
  const RECT bar = guitest::RectInParent(Form1->ProgressBar1->Handle());
  const RECT button1 = guitest::RectInParent(Form1->Button1->Handle());
  EXPECT_FALSE(IsWindowVisible(Form1->ResultLabel1->Handle())) << "no line before the first run";
  ASSERT_EQ(guitest::MenuEntryAt(GetSubMenu(GetMenu(Form1->Handle()), 1), 8).text, "実行結果(&R)...");
  EXPECT_FALSE(guitest::MenuEntryAt(GetSubMenu(GetMenu(Form1->Handle()), 1), 8).enabled) << "until a run";
  Form1->Edit1->SetFocus();
  PressKeys({VK_F3});
  EXPECT_TRUE(IsWindowVisible(Form1->ResultLabel1->Handle()));
  EXPECT_FALSE(Form1->ProgressBar1->Visible());
  EXPECT_EQ(guitest::WindowText(Form1->ResultLabel1->Handle()),
            "2 ファイル: 変更 1、変更なし 1、置換 2 件　[自動判定]");
  const RECT line = guitest::RectInParent(Form1->ResultLabel1->Handle());
  EXPECT_GE(line.left, bar.left);
  EXPECT_LE(line.right, bar.right) << "the line stays in the bar's place";
  EXPECT_GE(line.top, bar.top);
  EXPECT_LE(line.bottom, bar.bottom);
  EXPECT_EQ(guitest::RectInParent(Form1->ProgressBar1->Handle()).left, bar.left) << "nothing moved";
  EXPECT_EQ(guitest::RectInParent(Form1->Button1->Handle()).left, button1.left);
  EXPECT_FALSE(ResultsShown()) << "nothing for a run that did all it was asked";
  EXPECT_TRUE(guitest::MenuEntryAt(GetSubMenu(GetMenu(Form1->Handle()), 1), 8).enabled);
  EXPECT_TRUE(recorder.messageDialogs.empty());

  // The options in force are on the line; the next run's line replaces it.
  StoredRunSetting setting;
  setting.encoding = EncodingChoice::ShiftJis;
  setting.keepLineEnds = true;
  Form1->SetRunSetting(setting);
  PressKeys({VK_F3});
  EXPECT_EQ(guitest::WindowText(Form1->ResultLabel1->Handle()),
            "2 ファイル: 変更 0、変更なし 2、置換 0 件　[シフト JIS、改行コードを保持]");
}

// A held file (another program lets no one open it), a file that is not
// text and one the run never reaches: after the specified box the window
// comes by itself, its rows say what became of each entry, the main window
// keeps the focus, and the failed entry is selected in the file list.
TEST_F(RunResultsTest, AFailedRunOpensTheResultsByItselfWithEveryEntry) {
  guitest::TempFolder folder;
  const std::string a = folder.Write("a.txt", "a\r\n");
  const std::string binary = folder.Write("bin.dat", std::string("a\0b", 3));
  const std::string locked = folder.Write("locked.txt", "a\r\n");
  const std::string after = folder.Write("after.txt", "a\r\n");
  for (const std::string& p : {a, binary, locked, after}) Form1->ListBox1->Items->Add(p);
  const HANDLE holder = CreateFileW(Widen(locked).c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING, 0, nullptr);
  ASSERT_NE(holder, INVALID_HANDLE_VALUE);
  Form1->Edit1->SetText("a");
  Form1->Edit2->SetText("b");
  Form1->Edit2->SetFocus();
  PressKeys({VK_F3});
  CloseHandle(holder);
  ASSERT_EQ(recorder.messageDialogs.size(), 1u);
  EXPECT_EQ(Utf8(recorder.messageDialogs[0].text), "ファイル　オープンエラー") << "the specified box first";
  ASSERT_TRUE(ResultsShown()) << "the results came by themselves";
  EXPECT_EQ(GetFocus(), Form1->Edit2->Handle()) << "the focus stays where the user was";
  EXPECT_TRUE(Above(Form1->ResultsWindow()->Handle(), Form1->Handle())) << "in sight, above the main window";
  TRunResultsWindow& window = *Form1->ResultsWindow();
  EXPECT_EQ(window.Caption(), "実行結果");
  const std::vector<Row> rows = Rows(*window.EntryView, 4);
  ASSERT_EQ(rows.size(), 4u);
  EXPECT_EQ(rows[0], (Row{"1", "置換 1 件", "シフト JIS", a}));
  EXPECT_EQ(rows[1], (Row{"2", "スキップ: NUL バイトを含むため、テキストではありません", "", binary}));
  EXPECT_EQ(rows[2][1].rfind("エラー: 開けません（", 0), 0u) << rows[2][1] << ": the system's reason follows";
  EXPECT_EQ(rows[2][3], locked);
  EXPECT_EQ(rows[3], (Row{"4", "未処理", "", after}));
  EXPECT_EQ(window.EntryView->ItemIndex(), 2) << "the failed entry selected";
  EXPECT_TRUE(Form1->ListBox1->Selected(2)) << "and in the file list";
  EXPECT_EQ(guitest::WindowText(window.SummaryLabel->Handle()),
            "4 ファイル: 変更 1、変更なし 0、置換 1 件、スキップ 1、エラー 1、未処理 1　[自動判定]");
  EXPECT_EQ(guitest::WindowText(Form1->ResultLabel1->Handle()).substr(0, 40),
            guitest::WindowText(window.SummaryLabel->Handle()).substr(0, 40));

  // Copied as text: the line, a header, a row per entry.
  window.CopyButton->Click();
  const std::string copied = ClipboardText(window.Handle());
  EXPECT_EQ(copied, window.Text());
  EXPECT_EQ(copied.rfind(guitest::WindowText(window.SummaryLabel->Handle()) + "\r\n番号\t結果\t文字コード\tファイル\r\n"
                                                                                "1\t置換 1 件\tシフト JIS\t" + a + "\r\n",
                         0),
            0u)
      << copied;
  EXPECT_NE(copied.find("4\t未処理\t\t" + after + "\r\n"), std::string::npos);

  // A row opens its file as the list's Enter does.
  window.EntryView->SetItemIndex(3);
  window.EntryViewDblClick(window.EntryView);
  ASSERT_EQ(recorder.shellCalls.size(), 1u);
  EXPECT_EQ(recorder.shellCalls[0].file, after);
  EXPECT_EQ(recorder.shellCalls[0].operation, "Open");

  // Esc closes it; the menu item brings it back with the same rows.
  SetForegroundWindow(window.Handle());
  window.EntryView->SetFocus();
  PressKeys({VK_ESCAPE});
  EXPECT_FALSE(ResultsShown());
  Form1->Results1Click(Form1->Results1);
  EXPECT_TRUE(ResultsShown());
  EXPECT_EQ(Rows(*window.EntryView, 4), rows);
}

// Going on: a run stopped with Esc leaves entries; the window comes with
// them as not processed. A later run that did all it was asked refreshes
// the window shown, and does not bring it back once closed.
TEST_F(RunResultsTest, TheWindowShowsTheLastRunOnly) {
  guitest::TempFolder folder;
  const std::string missing = folder.Path() + "\\missing.txt";
  const std::string a = folder.Write("a.txt", "a\r\n");
  Form1->ListBox1->Items->Add(missing);
  Form1->ListBox1->Items->Add(a);
  Form1->Edit1->SetText("a");
  Form1->Edit2->SetText("b");
  Form1->Button3->Click();
  ASSERT_TRUE(ResultsShown());
  EXPECT_EQ(Rows(*Form1->ResultsWindow()->EntryView, 4).size(), 2u);
  Form1->ListBox1->Items->Delete(0);
  Form1->Button3->Click();
  EXPECT_EQ(Rows(*Form1->ResultsWindow()->EntryView, 4), (std::vector<Row>{{"1", "置換 1 件", "シフト JIS", a}}))
      << "the window shown follows the last run";
  Form1->ResultsWindow()->Close();
  Form1->Button3->Click();
  EXPECT_FALSE(ResultsShown()) << "a run without trouble does not bring it back";
}

// The taskbar button shows the run's progress: going from 0 with the bar,
// a step per file, gone at the end; red where a failed run came, until the
// next run starts.
TEST_F(RunResultsTest, TheTaskbarButtonShowsTheProgressAndAFailure) {
  guitest::TempFolder folder;
  const std::string a = folder.Write("a.txt", "a\r\n"), b = folder.Write("b.txt", "a\r\n");
  const std::string missing = folder.Path() + "\\missing.txt";
  for (const std::string& p : {a, b}) Form1->ListBox1->Items->Add(p);
  Form1->Edit1->SetText("a");
  Form1->Edit2->SetText("b");
  auto told = [this] {
    std::string text;
    for (const auto& call : recorder.taskbarCalls) {
      EXPECT_EQ(call.window, Form1->Handle());
      const char* states[] = {"none", "normal", "error"};
      text += states[static_cast<int>(call.state)];
      if (call.state != TaskbarState::None) text += " " + std::to_string(call.done) + "/" + std::to_string(call.total);
      text += "; ";
    }
    recorder.taskbarCalls.clear();
    return text;
  };
  Form1->Button3->Click();
  EXPECT_EQ(told(), "normal 0/2; normal 1/2; normal 2/2; none; ");
  Form1->ListBox1->Items->Add(missing);
  Form1->ListBox1->Items->Add(a);
  Form1->Button3->Click();
  EXPECT_EQ(told(), "normal 0/4; normal 1/4; normal 2/4; none; error 3/4; ")
      << "red up to the failed file, where the run stopped";
  Form1->ResultsWindow()->Close();
  Form1->ListBox1->Items->Delete(2);
  Form1->Button3->Click();
  EXPECT_EQ(told(), "normal 0/3; normal 1/3; normal 2/3; normal 3/3; none; ");
}

// During a run the line shows "n / N" right below the bar, never over it
// nor over the buttons; after it, the line is back at the bar's place.
TEST_F(RunResultsTest, DuringARunTheLineCountsTheFilesBelowTheBar) {
  guitest::TempFolder folder;
  for (int i = 0; i < 3; ++i) Form1->ListBox1->Items->Add(folder.Write("f" + std::to_string(i) + ".txt", "a\r\n"));
  Form1->Edit1->SetText("a");
  Form1->Edit2->SetText("b");
  const RECT bar = guitest::RectInParent(Form1->ProgressBar1->Handle());
  const RECT button1 = guitest::RectInParent(Form1->Button1->Handle());
  const RECT panel = guitest::RectInParent(Form1->Panel1->Handle());
  std::vector<std::string> counts;
  bool clear = true;
  RunObserver observer([&](const RunSnapshot&) {
    counts.push_back(guitest::WindowText(Form1->ResultLabel1->Handle()));
    const RECT line = guitest::RectInParent(Form1->ResultLabel1->Handle());
    clear = clear && IsWindowVisible(Form1->ResultLabel1->Handle()) && line.top >= bar.bottom &&
            line.bottom <= panel.top && line.right <= button1.left;
  });
  Form1->Button3->Click();
  ASSERT_FALSE(counts.empty());
  EXPECT_EQ(counts.front(), "0 / 3") << "from the start";
  EXPECT_EQ(counts.back(), "3 / 3") << "the last step is shown";
  EXPECT_TRUE(clear) << "the count stands below the bar, clear of the buttons and the list";
  const RECT line = guitest::RectInParent(Form1->ResultLabel1->Handle());
  EXPECT_GE(line.top, bar.top);
  EXPECT_LE(line.bottom, bar.bottom) << "back at the bar's place after the run";
  EXPECT_EQ(guitest::WindowText(Form1->ResultLabel1->Handle()).rfind("3 ファイル: ", 0), 0u);
}
