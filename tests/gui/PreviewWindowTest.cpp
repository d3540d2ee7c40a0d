// The preview as its users meet it: Shift+F3 runs the replace run's pass
// as a dry run (inputs locked, the bar stepping, a press of the Replace
// button meanwhile doing nothing), then the dialog "ﾌﾟﾚﾋﾞｭｰ" shows a row per
// entry with its count and what would change, the changed lines of the
// selected row and a summary; every file keeps its bytes and its time.
// "ソルミナ" closes it and runs; Esc, "閉じる" and the close box close it
// and nothing runs. A string Shift-JIS cannot hold gets the run's own box.
#include <algorithm>
#include <map>
#include <memory>

#include "tests/gui/MainWindowFixture.h"
#include "app/PreviewDialog.h"
#include "tests/gui/RunObserver.h"

using guitest::PressKeys;
using guitest::Pump;

namespace {

// Calls act with the preview dialog once it shows, from the GUI thread's
// message handling (a timer), so that the test acts inside ShowModal.
class WhenPreviewShows {
 public:
  explicit WhenPreviewShows(std::function<void(TPreviewDialog&)> act) : act_(std::move(act)) {
    current_ = this;
    timer_ = SetTimer(nullptr, 0, 20, Tick);
  }
  ~WhenPreviewShows() {
    if (timer_) KillTimer(nullptr, timer_);
    current_ = nullptr;
  }
  bool Came() const { return came_; }

 private:
  static void CALLBACK Tick(HWND, UINT, UINT_PTR, DWORD) {
    WhenPreviewShows* self = current_;
    auto* dialog = self ? dynamic_cast<TPreviewDialog*>(TWinControl::FindControl(GetActiveWindow())) : nullptr;
    if (!dialog || !IsWindowVisible(dialog->Handle())) return;
    KillTimer(nullptr, self->timer_);
    self->timer_ = 0;
    self->came_ = true;
    self->act_(*dialog);
  }

  static WhenPreviewShows* current_;
  std::function<void(TPreviewDialog&)> act_;
  UINT_PTR timer_ = 0;
  bool came_ = false;
};

WhenPreviewShows* WhenPreviewShows::current_ = nullptr;

using guitest::Rows;

std::string Repeated(const std::string& piece, std::size_t times) {
  std::string s;
  for (std::size_t i = 0; i < times; ++i) s += piece;
  return s;
}

// A file's bytes and last write time, which the preview must keep. The
// time is set far back first, so that any write would move it.
struct Kept {
  std::string path, bytes;
  FILETIME written;
};

Kept Keep(const std::string& path) {
  const FILETIME time = guitest::SetWriteTimeLongAgo(path);
  return Kept{path, guitest::ReadFileBytes(path), time};
}

::testing::AssertionResult Untouched(const Kept& kept) {
  WIN32_FILE_ATTRIBUTE_DATA data{};
  GetFileAttributesExW(Widen(kept.path).c_str(), GetFileExInfoStandard, &data);
  if (guitest::ReadFileBytes(kept.path) != kept.bytes) return ::testing::AssertionFailure() << kept.path << " changed";
  if (CompareFileTime(&data.ftLastWriteTime, &kept.written) != 0)
    return ::testing::AssertionFailure() << kept.path << ": its write time moved";
  return ::testing::AssertionSuccess();
}

using Row = std::vector<std::string>;

// The positions the bar took, each once in a row (setting the range sets
// the position again).
std::vector<int> Positions(const RunObserver& observer) {
  std::vector<int> positions;
  for (const RunSnapshot& s : observer.steps)
    if (positions.empty() || positions.back() != s.position) positions.push_back(s.position);
  return positions;
}

}  // namespace

using PreviewTest = MainWindowTest;

// Below the three commands a line, then the preview (and the undo below it).
TEST_F(PreviewTest, TheEditMenuHasALineAndThePreviewBelowItsCommands) {
  HMENU edit = GetSubMenu(GetMenu(Form1->Handle()), 1);
  ASSERT_EQ(GetMenuItemCount(edit), 9);  // the replacement list's line and item, and the results, below the undo
  MENUITEMINFOW line{};
  line.cbSize = sizeof line;
  line.fMask = MIIM_FTYPE;
  ASSERT_TRUE(GetMenuItemInfoW(edit, 3, TRUE, &line));
  EXPECT_TRUE(line.fType & MFT_SEPARATOR);
  wchar_t text[64] = {};
  GetMenuStringW(edit, 4, text, 64, MF_BYPOSITION);
  EXPECT_EQ(Utf8(text), "ﾌﾟﾚﾋﾞｭｰ(&P)\tShift+F3");
  EXPECT_EQ(Form1->Preview1->ShortCut(), scShift | VK_F3);
}

TEST_F(PreviewTest, ShiftF3ShowsEveryEntryAndWritesNothing) {
  guitest::TempFolder folder;
  const std::vector<std::string> paths = {
      folder.Write("一.txt", Sjis("一行目\r\n置換前と置換前\r\n三行目\r\n")),
      folder.Write("same 𠮷 café 한국어.txt", "no match\r\n"),  // any name shows as it is
      folder.Write("lf.txt", Sjis("x\n置換前\n")),
      folder.Path() + "\\missing.txt",
      folder.Write("binary.dat", std::string("a\0b", 3)),
      folder.Write("utf8.txt", "\xEF\xBB\xBF" "abc\r\n"),
  };
  std::vector<Kept> kept;
  for (const std::string& p : paths) {
    Form1->ListBox1->Items->Add(p);
    if (p.find("missing") == std::string::npos) kept.push_back(Keep(p));
  }
  Form1->Edit1->SetText("置換前");
  Form1->Edit2->SetText("後");

  RunObserver observer([](const RunSnapshot& s) {
    if (s.position == 1) PostMessageW(Form1->Button3->Handle(), BM_CLICK, 0, 0);  // no run meanwhile
  });
  std::vector<Row> files, lines, linesOfLf;
  std::string summary;
  RECT dialogRect{}, mainRect{};
  LONG style = 0;
  int selected = -2;
  WhenPreviewShows shown([&](TPreviewDialog& dialog) {
    EXPECT_EQ(dialog.Caption(), "ﾌﾟﾚﾋﾞｭｰ");
    files = Rows(*dialog.FileView, 3);
    selected = dialog.FileView->ItemIndex();
    lines = Rows(*dialog.LineView, 3);
    summary = dialog.SummaryLabel->Caption();
    GetWindowRect(dialog.Handle(), &dialogRect);
    GetWindowRect(Form1->Handle(), &mainRect);
    style = GetWindowLongW(dialog.Handle(), GWL_STYLE);
    EXPECT_EQ(guitest::WindowText(dialog.RunButton->Handle()), "ソルミナ");
    EXPECT_EQ(guitest::WindowText(dialog.CloseButton->Handle()), "閉じる(&C)");
    EXPECT_FALSE(IsWindowEnabled(Form1->Handle())) << "modal";
    dialog.FileView->SetItemIndex(2);
    linesOfLf = Rows(*dialog.LineView, 3);
    PressKeys({VK_ESCAPE});
  });
  Form1->Edit1->SetFocus();
  PressKeys({VK_SHIFT, VK_F3});

  ASSERT_TRUE(shown.Came()) << "no preview dialog";
  std::vector<std::string> asShown;  // the paths as the window shows them: the name, then the folder
  for (const std::string& p : paths)  // paths are UTF-8, as shown
    asShown.push_back(p.substr(folder.Path().size() + 1) + "　" + folder.Path());
  EXPECT_EQ(files, (std::vector<Row>{
                       {asShown[0], "2", "変更: 置換"},
                       {asShown[1], "0", "変更なし"},
                       {asShown[2], "1", "変更: 置換、改行を CR LF に"},
                       {asShown[3], "", "ファイルを開けません。置換はここで止まります"},
                       {asShown[4], "", "実行では処理されません（4 行目で止まるため）。参考: "
                                        "変更しません（NUL バイトを含むため、テキストではありません）"},
                       // Read as UTF-8 by the rule: no note that it looks like UTF-8.
                       {asShown[5], "0", "実行では処理されません（4 行目で止まるため）。参考: 変更なし"},
                   }));
  EXPECT_EQ(selected, 0) << "the first row whose text changes";
  EXPECT_EQ(lines, (std::vector<Row>{{"2", "【置換前】と【置換前】", "【後】と【後】"}}));
  EXPECT_EQ(linesOfLf, (std::vector<Row>{{"2", "【置換前】", "【後】"}}));
  EXPECT_EQ(summary,
            "ファイル 6　変更されるファイル 2　置換 3 件　開けないファイル 1（ここで止まります）　処理されないファイル 2");
  EXPECT_TRUE(style & WS_THICKFRAME) << "sizeable";
  // Centred on the main window, as far as the screen lets it be: wider
  // than the window at its designed place, it stops at the screen's edge.
  const int centredLeft = (mainRect.left + mainRect.right) / 2 - (dialogRect.right - dialogRect.left) / 2;
  EXPECT_NEAR(dialogRect.left, std::max(0, centredLeft), 1);
  EXPECT_NEAR((dialogRect.top + dialogRect.bottom) / 2, (mainRect.top + mainRect.bottom) / 2, 1);

  EXPECT_EQ(Positions(observer), (std::vector<int>{0, 1, 2, 3, 4, 5, 6})) << "a step per entry";
  for (const RunSnapshot& s : observer.steps) {
    EXPECT_EQ(s.max, 6);
    EXPECT_FALSE(s.file1 || s.edit1 || s.edit2 || s.edit3 || s.about1 || s.button1 || s.listBox1)
        << "an input was not locked at step " << s.position;
  }
  for (const Kept& k : kept) EXPECT_TRUE(Untouched(k));
  EXPECT_TRUE(recorder.messageDialogs.empty()) << "no open-error box: a preview goes on";
  EXPECT_FALSE(IsWindow(FindWindowW(nullptr, L"ﾌﾟﾚﾋﾞｭｰ"))) << "the dialog is gone";
  EXPECT_TRUE(AllInputsEnabled());
  EXPECT_FALSE(Form1->ProgressBar1->Visible());
}

// A file that is not text is named for what it is: UTF-16 of an odd number
// of bytes holds no NUL.
TEST_F(PreviewTest, AFileThatIsNotTextIsNamedForWhatItIs) {
  guitest::TempFolder folder;
  const Kept odd = Keep(folder.Write("odd.txt", std::string("\xFF\xFE" "a\0\r\0\n\0\x0A", 9)));
  const Kept nul = Keep(folder.Write("zero.txt", std::string("a\0b", 3)));
  Form1->ListBox1->Items->Add(odd.path);
  Form1->ListBox1->Items->Add(nul.path);
  Form1->EncodingAuto1->Click();  // the UTF-16 file is told by its mark
  Form1->Edit1->SetText("a");
  Form1->Edit2->SetText("b");
  std::vector<Row> files;
  WhenPreviewShows shown([&](TPreviewDialog& dialog) {
    files = Rows(*dialog.FileView, 3);
    dialog.Close();
  });
  Form1->Preview1->Click();
  ASSERT_TRUE(shown.Came()) << "no preview dialog";
  ASSERT_EQ(files.size(), 2u);
  EXPECT_EQ(files[0][2], "変更しません（UTF-16 なのにバイト数が奇数のため、テキストではありません）");
  EXPECT_EQ(files[1][2], "変更しません（NUL バイトを含むため、テキストではありません）");
  EXPECT_TRUE(Untouched(odd));
  EXPECT_TRUE(Untouched(nul));
}

TEST_F(PreviewTest, SolminaClosesThePreviewAndRunsAsTheReplaceButtonDoes) {
  guitest::TempFolder folder;
  const Kept a = Keep(folder.Write("a.txt", "xa\nay\n")), b = Keep(folder.Write("b.txt", "a"));
  Form1->ListBox1->Items->Add(a.path);
  Form1->ListBox1->Items->Add(b.path);
  Form1->Edit1->SetText("a");
  Form1->Edit2->SetText("b\\t");
  WhenPreviewShows shown([&](TPreviewDialog& dialog) {
    EXPECT_TRUE(Untouched(a) && Untouched(b)) << "not before the button";
    SendMessageW(dialog.RunButton->Handle(), BM_CLICK, 0, 0);
  });
  RunObserver observer;
  Form1->Preview1->Click();
  ASSERT_TRUE(shown.Came());
  EXPECT_EQ(guitest::ReadFileBytes(a.path), "xb\t\r\nb\ty\r\n");
  EXPECT_EQ(guitest::ReadFileBytes(b.path), "b\t");
  EXPECT_EQ(Positions(observer), (std::vector<int>{0, 1, 2, 0, 1, 2}))
      << "the preview's two files, then the run's two";
  EXPECT_TRUE(AllInputsEnabled());
  EXPECT_TRUE(recorder.messageDialogs.empty());
}

// Esc, the 閉じる button and the close box: closed, nothing run.
class PreviewCloseTest : public MainWindowTest, public ::testing::WithParamInterface<int> {};

TEST_P(PreviewCloseTest, ClosesWithoutARun) {
  guitest::TempFolder folder;
  const Kept a = Keep(folder.Write("a.txt", "a\n"));
  Form1->ListBox1->Items->Add(a.path);
  Form1->Edit1->SetText("a");
  Form1->Edit2->SetText("b");
  const int way = GetParam();
  WhenPreviewShows shown([way](TPreviewDialog& dialog) {
    switch (way) {
      case 0: PressKeys({VK_ESCAPE}); break;
      case 1: SendMessageW(dialog.CloseButton->Handle(), BM_CLICK, 0, 0); break;
      case 2: PostMessageW(dialog.Handle(), WM_CLOSE, 0, 0); break;
    }
  });
  Form1->Preview1->Click();
  ASSERT_TRUE(shown.Came());
  EXPECT_TRUE(Untouched(a));
  EXPECT_TRUE(AllInputsEnabled());
  EXPECT_FALSE(Application->Terminated()) << "only the dialog closed";
}

INSTANTIATE_TEST_SUITE_P(EscCloseButtonCloseBox, PreviewCloseTest, ::testing::Values(0, 1, 2));

TEST_F(PreviewTest, AStringShiftJisCannotHoldGetsTheRunsBoxAndNoPreview) {
  guitest::TempFolder folder;
  const Kept a = Keep(folder.Write("a.txt", "a\n"));
  Form1->ListBox1->Items->Add(a.path);
  Form1->EncodingSjis1->Click();  // in the other modes the pair may hold any character
  Form1->Edit1->SetText("a");
  Form1->Edit2->SetText("한");
  WhenPreviewShows shown([](TPreviewDialog& dialog) { dialog.Close(); });
  RunObserver observer;
  Form1->Preview1->Click();
  SendMessageW(Form1->Button3->Handle(), BM_CLICK, 0, 0);
  Application->ProcessMessages();  // whatever the two commands posted is handled
  EXPECT_FALSE(shown.Came());
  EXPECT_TRUE(observer.steps.empty()) << "no pass started";
  ASSERT_EQ(recorder.messageDialogs.size(), 2u);
  const MessageDialogRequest& preview = recorder.messageDialogs[0];
  const MessageDialogRequest& run = recorder.messageDialogs[1];
  EXPECT_EQ(preview.text, run.text);
  EXPECT_EQ(preview.caption, run.caption);
  EXPECT_EQ(preview.type, run.type);
  EXPECT_EQ(preview.buttons, run.buttons);
  EXPECT_NE(preview.text.find(L"置換文字列"), std::wstring::npos);
  EXPECT_TRUE(Untouched(a));
}

// The changed lines that a preview shows first (of the first row whose
// text changes), with the dialog closed again.
std::vector<Row> PreviewedLines() {
  std::vector<Row> lines;
  WhenPreviewShows shown([&lines](TPreviewDialog& dialog) {
    lines = Rows(*dialog.LineView, 3);
    dialog.Close();
  });
  Form1->Preview1->Click();
  EXPECT_TRUE(shown.Came());
  return lines;
}

TEST_F(PreviewTest, AThousandChangedLinesAreShownThenHowManyMore) {
  guitest::TempFolder folder;
  std::string text;
  for (int i = 0; i < 1003; ++i) text += "a\r\n";
  Form1->ListBox1->Items->Add(folder.Write("many.txt", text));
  Form1->Edit1->SetText("a");
  Form1->Edit2->SetText("b");
  const std::vector<Row> lines = PreviewedLines();
  ASSERT_EQ(lines.size(), 1001u);
  EXPECT_EQ(lines[0], (Row{"1", "【a】", "【b】"}));
  EXPECT_EQ(lines[999], (Row{"1000", "【a】", "【b】"}));
  EXPECT_EQ(lines[1000], (Row{"", "（ほか 3 行）", ""}));
}

// A search that takes a line's LF joins it to the next; a replacement with
// an LF splits it: the breaks that go or come show as arrows.
TEST_F(PreviewTest, LineBreaksThatComeOrGoShowAsArrows) {
  guitest::TempFolder folder;
  Form1->ListBox1->Items->Add(folder.Write("breaks.txt", "a b\r\nxy\r\nz\r\n"));
  const struct {
    const char *search, *replacement;
    std::vector<Row> lines;
  } cases[] = {
      {"y\\n", "Y", {{"2", "x【y↓】", "x【Y】"}}},
      {" ", "\\n", {{"1", "a【 】b", "a【↓】b"}}},
      // A tab shows as a mark too, in the line and in what replaces.
      {"b", "\\t", {{"1", "a 【b】", "a 【»】"}}},
  };
  for (const auto& c : cases) {
    Form1->Edit1->SetText(c.search);
    Form1->Edit2->SetText(c.replacement);
    EXPECT_EQ(PreviewedLines(), c.lines) << c.search;
  }
}

// A changed line is shown from a little before its first change, each
// change marked, cut with "…" where it goes on: a change far into a long
// line shows, and so do two changes in one line; a line longer than a cell
// holds is cut after a whole character.
TEST_F(PreviewTest, ChangedLinesShowAroundTheirFirstChangeWithEachChangeMarked) {
  guitest::TempFolder folder;
  std::string body;
  for (int i = 0; i < 600; ++i) body += "本文";
  const std::string head(1023, 'x');
  const struct {
    std::string line, search, replacement;
    Row shown;
  } cases[] = {
      {"株式会社ソルミナ様、いつもお世話になっております。ソルミナの件です。", "ソルミナ", "ＳＯＬ",
       {"1", "株式会社【ソルミナ】様、いつもお世話になっております。【ソルミナ】の件です。",
        "株式会社【ＳＯＬ】様、いつもお世話になっております。【ＳＯＬ】の件です。"}},
      {"a" + head + "表tail", "a", "b",
       {"1", "【a】" + head.substr(0, 512 - 3) + "…", "【b】" + head.substr(0, 512 - 3) + "…"}},
      // A line of 100,000 matches: its cell as any other's.
      {Repeated("ab", 100000), "a", "x", {"1", Repeated("【a】b", 128) + "…", Repeated("【x】b", 128) + "…"}},
  };
  for (const auto& c : cases) {
    Form1->ListBox1->Items->Clear();
    Form1->ListBox1->Items->Add(folder.Write("line.txt", Sjis(c.line) + "\r\n"));
    Form1->Edit1->SetText(c.search);
    Form1->Edit2->SetText(c.replacement);
    EXPECT_EQ(PreviewedLines(), (std::vector<Row>{c.shown})) << c.search;
  }
}

// A long line cut before its first change keeps as much of what comes
// before as the column holds with the change (not a fixed few characters),
// and the cut never parts a voiced mark ﾞ from its kana: whatever the
// widths, the cell after "…" starts on a whole character and ends with the
// change, within the column, and one more character would not fit. A line
// that fits whole is shown whole.
TEST_F(PreviewTest, ChangedLinesKeepAsMuchContextAsTheColumnHoldsCutOnWholeCharacters) {
  guitest::TempFolder folder;
  const std::string path = folder.Path() + "\\line.txt";
  Form1->ListBox1->Items->Add(path);
  // Every few context characters a ﾍﾞ, and searches of several widths, so
  // that some cut falls at a ﾞ.
  std::string context;
  for (int i = 0; i < 200; ++i) context += i % 3 == 0 ? "ﾍﾞ" : "本";
  Form1->Edit2->SetText("X");
  for (const char* search : {"a", "ab", "abc", "社名", "abcd", "株式会社"}) {
    SCOPED_TRACE(search);
    folder.Write("line.txt", Sjis(context + search + "です\r\n"));
    Form1->Edit1->SetText(search);
    std::string cell;
    int fitting = 0, oneMore = 0, column = 0;
    WhenPreviewShows shown([&](TPreviewDialog& dialog) {
      cell = Rows(*dialog.LineView, 3).at(0).at(1);
      column = dialog.LineView->ColumnWidth(1);
      auto width = [&dialog](const std::wstring& text) {
        return static_cast<int>(SendMessageW(dialog.LineView->Handle(), LVM_GETSTRINGWIDTHW, 0,
                                             reinterpret_cast<LPARAM>(text.c_str()))) + 12;
      };
      const std::wstring wide = Widen(cell);
      fitting = width(wide.substr(0, wide.find(L'\u3011') + 1));
      // One more character of context in front, a voiced kana whole.
      const std::wstring full = Widen(context);
      const std::size_t shown = wide.find(L'\u3010') - 1;  // after the "…"
      std::size_t start = full.size() - shown - 1;
      if (start > 0 && full[start] == L'\uFF9E') --start;
      oneMore = width(L'\u2026' + full.substr(start, full.size() - start) + wide.substr(wide.find(L'\u3010'),
                                                                                 wide.find(L'\u3011') - wide.find(L'\u3010') + 1));
      dialog.Close();
    });
    Form1->Preview1->Click();
    ASSERT_TRUE(shown.Came());
    const std::wstring wide = Widen(cell);
    ASSERT_GE(wide.size(), 3u);
    EXPECT_EQ(wide[0], L'\u2026') << cell;
    EXPECT_NE(wide[1], L'\uFF9E') << "a voiced mark parted from its kana: " << cell;
    EXPECT_GT(wide.find(L'\u3010'), 11u) << "more than ten characters of context: " << cell;
    EXPECT_LE(fitting, column) << cell;
    EXPECT_GT(oneMore, column) << "one more character would still fit: " << cell;
  }
  // A line that fits is shown whole, its context uncut.
  folder.Write("line.txt", Sjis("0123456789abcdefghij社名です\r\n"));
  Form1->Edit1->SetText("社名");
  EXPECT_EQ(PreviewedLines(), (std::vector<Row>{{"1", "0123456789abcdefghij【社名】です", "0123456789abcdefghij【X】です"}}));
}

// A file listed twice: the second row is what the run does to the file the
// first leaves, and says so; then the run writes just that. A file the run
// cannot open stops it: the rows after it say the run never gets there, and
// the summary counts only what the run would do.
TEST_F(PreviewTest, AFileListedTwiceAndTheRowsAfterAStopShowWhatTheRunDoes) {
  guitest::TempFolder folder;
  const std::string a = folder.Write("a.txt", Sjis("旧社名\r\n"));
  const std::string b = folder.Write("b.txt", Sjis("社名\r\n"));
  const std::string missing = folder.Path() + "\\missing.txt";
  const std::string c = folder.Write("c.txt", Sjis("社名\r\n"));
  for (const std::string& p : {a, a, b, missing, c}) Form1->ListBox1->Items->Add(p);
  Form1->Edit1->SetText("社名");
  Form1->Edit2->SetText("社名社名");
  std::vector<Row> files, linesOfSecond;
  std::string summary;
  WhenPreviewShows shown([&](TPreviewDialog& dialog) {
    files = Rows(*dialog.FileView, 3);
    summary = dialog.SummaryLabel->Caption();
    dialog.FileView->SetItemIndex(1);
    linesOfSecond = Rows(*dialog.LineView, 3);
    dialog.Close();
  });
  Form1->Preview1->Click();
  ASSERT_TRUE(shown.Came());
  auto shownPath = [&folder](const std::string& p) {
    return p.substr(folder.Path().size() + 1) + "　" + folder.Path();
  };
  EXPECT_EQ(files, (std::vector<Row>{
                       {shownPath(a), "1", "変更: 置換"},
                       {shownPath(a), "2", "変更: 置換　※1 行目と同じファイル（その置換の後の内容に置換）"},
                       {shownPath(b), "1", "変更: 置換"},
                       {shownPath(missing), "", "ファイルを開けません。置換はここで止まります"},
                       {shownPath(c), "1", "実行では処理されません（4 行目で止まるため）。参考: 変更: 置換"},
                   }));
  EXPECT_EQ(linesOfSecond, (std::vector<Row>{{"1", "旧【社名社名】", "旧【社名社名社名社名】"}}));
  EXPECT_EQ(summary,
            "ファイル 5　変更されるファイル 3　置換 4 件　開けないファイル 1（ここで止まります）　処理されないファイル 1");

  Form1->Button3->Click();
  EXPECT_EQ(guitest::ReadFileBytes(a), Sjis("旧社名社名社名社名\r\n")) << "what the second row said";
  EXPECT_EQ(guitest::ReadFileBytes(c), Sjis("社名\r\n")) << "the run stopped before it";
}

// The note that a file looks like UTF-8 comes only where it is read as
// Shift-JIS: with シフト JIS chosen, not with 自動判定 (which reads it as
// UTF-8, as its 文字コード column says).
TEST_F(PreviewTest, TheUtf8NoteComesOnlyWhereTheFileIsReadAsShiftJis) {
  guitest::TempFolder folder;
  Form1->ListBox1->Items->Add(folder.Write("utf8.txt", "\xE6\x97\xA5\xE6\x9C\xAC\r\n"));  // 日本
  Form1->Edit1->SetText("q");
  Form1->Edit2->SetText("z");
  const struct {
    EncodingChoice choice;
    Row cells;  // 置換数, 内容, 文字コード
  } cases[] = {
      {EncodingChoice::ShiftJis, {"0", "変更なし　※UTF-8 のようです（シフトJIS ではない？）", "シフト JIS"}},
      {EncodingChoice::Auto, {"0", "変更なし", "UTF-8"}},
      {EncodingChoice::Utf8, {"0", "変更なし", "UTF-8"}},
  };
  for (const auto& c : cases) {
    StoredRunSetting setting;
    setting.encoding = c.choice;
    Form1->SetRunSetting(setting);
    std::vector<Row> files;
    WhenPreviewShows shown([&](TPreviewDialog& dialog) {
      files = Rows(*dialog.FileView, 4);
      dialog.Close();
    });
    Form1->Preview1->Click();
    ASSERT_TRUE(shown.Came());
    ASSERT_EQ(files.size(), 1u);
    EXPECT_EQ(Row(files[0].begin() + 1, files[0].end()), c.cells);
  }
}

// A file the run could read but not write (held by another program that
// lets others only read it; a read-only one as an ordinary user is the
// same refusal) is foreseen: its row says why the run stops there, the rows
// after it that the run never gets there, and the file keeps its bytes.
TEST_F(PreviewTest, AFileTheRunCannotWriteIsForeseenWithTheStopItCauses) {
  guitest::TempFolder folder;
  const std::string a = folder.Write("a.txt", Sjis("社名\r\n"));
  const std::string held = folder.Write("held.txt", Sjis("社名\r\n"));
  const std::string c = folder.Write("c.txt", Sjis("社名\r\n"));
  for (const std::string& p : {a, held, c}) Form1->ListBox1->Items->Add(p);
  Form1->Edit1->SetText("社名");
  Form1->Edit2->SetText("会社");
  const HANDLE holder = CreateFileW(Widen(held).c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                                    FILE_ATTRIBUTE_NORMAL, nullptr);
  ASSERT_NE(holder, INVALID_HANDLE_VALUE);
  std::vector<Row> files;
  std::string summary;
  WhenPreviewShows shown([&](TPreviewDialog& dialog) {
    files = Rows(*dialog.FileView, 3);
    summary = dialog.SummaryLabel->Caption();
    dialog.Close();
  });
  Form1->Preview1->Click();
  CloseHandle(holder);
  ASSERT_TRUE(shown.Came());
  auto shownPath = [&folder](const std::string& p) {
    return p.substr(folder.Path().size() + 1) + "　" + folder.Path();
  };
  EXPECT_EQ(files, (std::vector<Row>{
                       {shownPath(a), "1", "変更: 置換"},
                       {shownPath(held), "",
                        "書き込めません（読み取り専用か、書き込みの権限がないか、ほかのプログラムが使用中）。"
                        "置換はここで止まります"},
                       {shownPath(c), "1", "実行では処理されません（2 行目で止まるため）。参考: 変更: 置換"},
                   }));
  EXPECT_EQ(summary, "ファイル 3　変更されるファイル 1　置換 1 件　開けないファイル 1（ここで止まります）　処理されないファイル 1");
  for (const std::string& p : {a, held, c}) EXPECT_EQ(guitest::ReadFileBytes(p), Sjis("社名\r\n")) << p;
}

// Counts of more than three digits are written with commas.
TEST_F(PreviewTest, LargeCountsHaveThousandsSeparators) {
  guitest::TempFolder folder;
  Form1->ListBox1->Items->Add(folder.Write("many.txt", std::string(1234, 'a') + "\r\n"));
  Form1->Edit1->SetText("a");
  Form1->Edit2->SetText("b");
  std::vector<Row> files;
  std::string summary;
  WhenPreviewShows shown([&](TPreviewDialog& dialog) {
    files = Rows(*dialog.FileView, 3);
    summary = dialog.SummaryLabel->Caption();
    dialog.Close();
  });
  Form1->Preview1->Click();
  ASSERT_TRUE(shown.Came());
  ASSERT_EQ(files.size(), 1u);
  EXPECT_EQ(files[0][1], "1,234");
  EXPECT_EQ(summary, "ファイル 1　変更されるファイル 1　置換 1,234 件");
}

TEST_F(PreviewTest, ResizingStretchesTheListsAndKeepsTheButtonsInTheCorner) {
  RECT lineView{}, grownLineView{}, fileView{}, grownFileView{}, button{}, movedButton{};
  WhenPreviewShows shown([&](TPreviewDialog& dialog) {
    fileView = guitest::RectInParent(dialog.FileView->Handle());
    lineView = guitest::RectInParent(dialog.LineView->Handle());
    button = guitest::RectInParent(dialog.CloseButton->Handle());
    RECT outer;
    GetWindowRect(dialog.Handle(), &outer);
    SetWindowPos(dialog.Handle(), nullptr, 0, 0, outer.right - outer.left + 100,
                 outer.bottom - outer.top + 60, SWP_NOMOVE | SWP_NOZORDER);
    // SetWindowPos on this thread's own window has laid the dialog out on
    // return (WM_SIZE is sent, not posted).
    grownFileView = guitest::RectInParent(dialog.FileView->Handle());
    grownLineView = guitest::RectInParent(dialog.LineView->Handle());
    movedButton = guitest::RectInParent(dialog.CloseButton->Handle());
    dialog.Close();
  });
  Form1->Preview1->Click();
  ASSERT_TRUE(shown.Came());
  EXPECT_EQ(grownFileView.right - fileView.right, 100);
  EXPECT_EQ(grownFileView.bottom, fileView.bottom) << "the file list keeps its height";
  EXPECT_EQ(grownLineView.right - lineView.right, 100);
  EXPECT_EQ(grownLineView.bottom - lineView.bottom, 60);
  EXPECT_EQ(movedButton.left - button.left, 100);
  EXPECT_EQ(movedButton.top - button.top, 60);
}

// Esc during the preview's pass stops it after the file in hand, as it stops
// a run: a box that says nothing was written, the inputs unlocked, no
// dialog, nothing written.
TEST_F(PreviewTest, EscDuringThePassStopsItWithTheRunsBoxAndNoDialog) {
  guitest::TempFolder folder;
  const int kFiles = 40, kEscAt = 9;
  std::vector<std::string> paths;
  for (int i = 0; i < kFiles; ++i) {
    paths.push_back(folder.Write("f" + std::to_string(i) + ".txt", "a\nb\r\n"));
    Form1->ListBox1->Items->Add(paths.back());
  }
  RunObserver observer([](const RunSnapshot& s) {
    if (s.position != kEscAt) return;
    HWND focus = GetFocus();
    PostMessageW(focus ? focus : Form1->Handle(), WM_KEYDOWN, VK_ESCAPE, 1);
  });
  WhenPreviewShows shown([](TPreviewDialog& dialog) { dialog.Close(); });
  Form1->Edit1->SetText("a");
  Form1->Edit2->SetText("b");
  Form1->Edit1->SetFocus();
  PressKeys({VK_SHIFT, VK_F3});

  EXPECT_FALSE(shown.Came()) << "a stopped pass opens no preview";
  ASSERT_EQ(recorder.messageDialogs.size(), 1u);
  const MessageDialogRequest& box = recorder.messageDialogs[0];
  EXPECT_EQ(box.caption, L"確認");
  EXPECT_EQ(box.type, mtInformation);
  EXPECT_EQ(Utf8(box.text), "プレビューを中止しました。ファイルは何も変更していません。\n読んだファイル: " +
                                std::to_string(kEscAt + 1) + " / " + std::to_string(kFiles));
  EXPECT_TRUE(AllInputsEnabled());
  for (const std::string& p : paths) EXPECT_EQ(guitest::ReadFileBytes(p), "a\nb\r\n");
  EXPECT_FALSE(Form1->Undo1->Enabled()) << "a preview keeps nothing to undo";
}

// Esc within a large file stops the pass there, not after the file: it
// writes nothing, so the file in hand is left (not counted as read) and no
// dialog opens.
TEST_F(PreviewTest, EscWithinALargeFileStopsThePassThere) {
  guitest::TempFolder folder;
  const std::string bytes = Repeated("a and b, ", (std::size_t{16} << 20) / 9) + "\r\n";
  const std::vector<std::string> paths = {folder.Write("big.txt", bytes), folder.Write("small.txt", "a\r\n")};
  for (const std::string& p : paths) Form1->ListBox1->Items->Add(p);
  // Posted as the pass begins (the bar's first position): it waits in the
  // queue until the pass lets messages through.
  bool posted = false;
  RunObserver observer([&posted](const RunSnapshot&) {
    if (posted) return;
    posted = true;
    HWND focus = GetFocus();
    PostMessageW(focus ? focus : Form1->Handle(), WM_KEYDOWN, VK_ESCAPE, 1);
  });
  WhenPreviewShows shown([](TPreviewDialog& dialog) { dialog.Close(); });
  Form1->Edit1->SetText("a");
  Form1->Edit2->SetText("b");
  Form1->Edit1->SetFocus();
  PressKeys({VK_SHIFT, VK_F3});

  EXPECT_TRUE(posted);
  EXPECT_FALSE(shown.Came());
  ASSERT_EQ(recorder.messageDialogs.size(), 1u);
  EXPECT_EQ(Utf8(recorder.messageDialogs[0].text),
            "プレビューを中止しました。ファイルは何も変更していません。\n読んだファイル: 0 / 2");
  EXPECT_TRUE(AllInputsEnabled());
  EXPECT_TRUE(guitest::ReadFileBytes(paths[0]) == bytes);
  EXPECT_EQ(guitest::ReadFileBytes(paths[1]), "a\r\n");
}

// Tab to a button makes it the one drawn as default (Enter clicks it); the
// focus elsewhere gives the look back to 閉じる, the default button.
TEST_F(PreviewTest, OnlyOneButtonIsDrawnAsDefaultWhileTabbing) {
  guitest::TempFolder folder;
  Form1->ListBox1->Items->Add(folder.Write("a.txt", "a\r\n"));
  Form1->Edit1->SetText("a");
  Form1->Edit2->SetText("b");
  auto looksDefault = [](const TButton& button) {
    return (GetWindowLongW(button.Handle(), GWL_STYLE) & BS_TYPEMASK) == BS_DEFPUSHBUTTON;
  };
  std::vector<std::pair<bool, bool>> looks;  // (ソルミナ, 閉じる) after each step
  WhenPreviewShows shown([&](TPreviewDialog& dialog) {
    dialog.LineView->SetFocus();
    for (int step = 0; step < 3; ++step) {
      looks.emplace_back(looksDefault(*dialog.RunButton), looksDefault(*dialog.CloseButton));
      PressKeys({VK_TAB});
    }
    looks.emplace_back(looksDefault(*dialog.RunButton), looksDefault(*dialog.CloseButton));
    dialog.Close();
  });
  Form1->Preview1->Click();
  ASSERT_TRUE(shown.Came());
  EXPECT_EQ(looks, (std::vector<std::pair<bool, bool>>{
                       {false, true},  // the lines focused
                       {true, false},  // ソルミナ focused
                       {false, true},  // 閉じる focused
                       {false, true},  // the files focused
                   }));
}

// The tooltip a list view gives for an item, asked as the control asks its
// parent (LVN_GETINFOTIPW).
std::string InfoTip(TListView& view, int item) {
  wchar_t buffer[4096] = L"cut label";
  NMLVGETINFOTIPW tip{};
  tip.hdr.hwndFrom = view.Handle();
  tip.hdr.idFrom = static_cast<UINT_PTR>(GetDlgCtrlID(view.Handle()));
  tip.hdr.code = LVN_GETINFOTIPW;
  tip.pszText = buffer;
  tip.cchTextMax = 4096;
  tip.iItem = item;
  SendMessageW(GetParent(view.Handle()), WM_NOTIFY, tip.hdr.idFrom, reinterpret_cast<LPARAM>(&tip));
  return Utf8(buffer);
}

bool Overlap(const RECT& a, const RECT& b) {
  RECT both;
  return IntersectRect(&both, &a, &b) != 0;
}

// Two long names in one long folder are told apart: the name comes first.
// The 内容 column takes what the dialog's width leaves; tooltips give the
// whole path and texts; the dialog cannot be made so small that its parts
// overlap.
TEST_F(PreviewTest, ColumnsTakeTheWidthNamesComeFirstTooltipsGiveWholeTexts) {
  guitest::TempFolder folder;
  const std::string deep = folder.Path() + "\\お客様別\\二〇二六年度の見積書と請求書";
  ASSERT_TRUE(CreateDirectoryW(Widen(folder.Path() + "\\お客様別").c_str(), nullptr));
  ASSERT_TRUE(CreateDirectoryW(Widen(deep).c_str(), nullptr));
  const std::string final = deep + "\\見積書_株式会社サンプル商事_最終版.txt";
  const std::string revised = deep + "\\見積書_株式会社サンプル商事_修正版.txt";
  for (const std::string& p : {final, revised}) {
    HANDLE h = CreateFileW(Widen(p).c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
    DWORD n = 0;
    WriteFile(h, "a\r\n", 3, &n, nullptr);
    CloseHandle(h);
    Form1->ListBox1->Items->Add(p);
  }
  Form1->Edit1->SetText("a");
  Form1->Edit2->SetText("b");
  std::vector<Row> files;
  std::string fileTip, lineTip;
  int contentWidth = 0, widerContentWidth = 0, otherWidths = 0;
  std::map<std::string, int> noteWidths;
  RECT client{}, files96{}, lines{}, summary{}, run{}, close{};
  WhenPreviewShows shown([&](TPreviewDialog& dialog) {
    files = Rows(*dialog.FileView, 1);
    fileTip = InfoTip(*dialog.FileView, 1);
    lineTip = InfoTip(*dialog.LineView, 0);
    RECT viewClient;
    GetClientRect(dialog.FileView->Handle(), &viewClient);
    contentWidth = dialog.FileView->ColumnWidth(2);
    // A cell's text needs its width in the list's font and the cell's margins.
    for (const char* note : {"変更: 置換、改行を CR LF に", "変更しません（NUL バイトを含むため、テキストではありません）",
                             "変更: 置換　※1 行目と同じファイル（その置換の後の内容に置換）"})
      noteWidths[note] = static_cast<int>(SendMessageW(dialog.FileView->Handle(), LVM_GETSTRINGWIDTHW, 0,
                                                       reinterpret_cast<LPARAM>(Widen(note).c_str()))) + 12;
    otherWidths = dialog.FileView->ColumnWidth(0) + dialog.FileView->ColumnWidth(1) +
                  dialog.FileView->ColumnWidth(3);
    EXPECT_EQ(contentWidth + otherWidths, viewClient.right) << "the columns fill the list";
    RECT outer;
    GetWindowRect(dialog.Handle(), &outer);
    SetWindowPos(dialog.Handle(), nullptr, 0, 0, outer.right - outer.left + 100, outer.bottom - outer.top,
                 SWP_NOMOVE | SWP_NOZORDER);
    widerContentWidth = dialog.FileView->ColumnWidth(2);
    SetWindowPos(dialog.Handle(), nullptr, 0, 0, 50, 50, SWP_NOMOVE | SWP_NOZORDER);
    GetClientRect(dialog.Handle(), &client);
    files96 = guitest::RectInParent(dialog.FileView->Handle());
    lines = guitest::RectInParent(dialog.LineView->Handle());
    summary = guitest::RectInParent(dialog.SummaryLabel->Handle());
    run = guitest::RectInParent(dialog.RunButton->Handle());
    close = guitest::RectInParent(dialog.CloseButton->Handle());
    dialog.Close();
  });
  Form1->Preview1->Click();
  ASSERT_TRUE(shown.Came());
  ASSERT_EQ(files.size(), 2u);
  EXPECT_EQ(files[0][0], "見積書_株式会社サンプル商事_最終版.txt　" + deep);
  EXPECT_EQ(files[1][0], "見積書_株式会社サンプル商事_修正版.txt　" + deep);
  EXPECT_EQ(fileTip, revised + "\n変更: 置換");
  EXPECT_EQ(lineTip, "変更前: a↓\n変更後: b↓");
  EXPECT_EQ(widerContentWidth - contentWidth, 100) << "内容 takes the width";
  for (const char* note : {"変更: 置換、改行を CR LF に", "変更しません（NUL バイトを含むため、テキストではありません）",
                           "変更: 置換　※1 行目と同じファイル（その置換の後の内容に置換）"})
    EXPECT_LT(noteWidths[note], contentWidth) << note << " is cut at the designed size";
  EXPECT_GE(client.right, 560) << "no smaller than designed, and no scroll bar";
  EXPECT_GE(client.bottom, 371);
  EXPECT_FALSE(Overlap(files96, lines));
  EXPECT_FALSE(Overlap(lines, summary));
  EXPECT_FALSE(Overlap(summary, run) || Overlap(summary, close));
  EXPECT_FALSE(Overlap(lines, run) || Overlap(lines, close));
  EXPECT_FALSE(Overlap(run, close));
  EXPECT_GT(lines.bottom - lines.top, 40) << "the lines keep some rows";
}
