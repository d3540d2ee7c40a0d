// Stopping a run with Esc and taking the last run back with Edit > undo, in
// the real window: Esc posted while a run over many files goes on, Esc with
// no run, a close and Esc together; the undo item's place and state, the
// question and the closing box, every byte back, files changed or deleted in
// between named, and a run over the undo budget.
#include "tests/gui/MainWindowFixture.h"
#include "tests/gui/RunObserver.h"

#include <filesystem>

#include "replace/UndoStore.h"

using guitest::PressKeys;

namespace {

using guitest::MenuEntry;

// One item of the Edit menu as the menu bar holds it.
MenuEntry EditMenuEntry(int position) {
  return guitest::MenuEntryAt(GetSubMenu(GetMenu(Form1->Handle()), 1), position);
}

// Edit > undo, as the menu bar sends it.
void ChooseUndo() {
  SendMessageW(Form1->Handle(), WM_COMMAND, MAKEWPARAM(Form1->Undo1->Command(), 0), 0);
}

void StartRun(const std::string& search, const std::string& replacement) {
  Form1->Edit1->SetText(search);
  Form1->Edit2->SetText(replacement);
  SendMessageW(Form1->Button3->Handle(), BM_CLICK, 0, 0);
}

// Counts the Esc presses that reach a control (data: an int).
LRESULT CALLBACK CountEscapes(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam, UINT_PTR,
                              DWORD_PTR data) {
  if (msg == WM_KEYDOWN && wParam == VK_ESCAPE) ++*reinterpret_cast<int*>(data);
  return DefSubclassProc(hwnd, msg, wParam, lParam);
}

}  // namespace

// Esc reaches the run while it lets messages through after a file: the run
// stops after the next file. Every file is whole: the first ones replaced,
// the rest untouched.
TEST_F(MainWindowTest, EscDuringARunStopsItAfterTheFileInHand) {
  guitest::TempFolder folder;
  const int kFiles = 150, kEscAt = 37;
  std::string before, after;
  for (int line = 0; line < 200; ++line) {
    before += "line " + std::to_string(line) + " a\r\n";
    after += "line " + std::to_string(line) + " bb\r\n";
  }
  std::vector<std::string> paths;
  for (int i = 0; i < kFiles; ++i) {
    paths.push_back(folder.Write("f" + std::to_string(i) + ".txt", before));
    Form1->ListBox1->Items->Add(paths.back());
  }
  RunObserver observer([](const RunSnapshot& s) {
    if (s.position != kEscAt) return;
    HWND focus = GetFocus();
    PostMessageW(focus ? focus : Form1->Handle(), WM_KEYDOWN, VK_ESCAPE, 1);
  });
  bool unlockedAtTheBox = false;
  Outside().messageDialog = [&](const MessageDialogRequest& request) {
    recorder.messageDialogs.push_back(request);
    unlockedAtTheBox = AllInputsEnabled() && !Form1->ProgressBar1->Visible();
    return static_cast<int>(mrOk);
  };
  Form1->Edit1->SetFocus();
  StartRun("a", "bb");

  int replaced = 0;
  while (replaced < kFiles && guitest::ReadFileBytes(paths[static_cast<std::size_t>(replaced)]) == after)
    ++replaced;
  EXPECT_EQ(replaced, kEscAt + 1) << "the file after the Esc is finished, then the run stops";
  for (int i = replaced; i < kFiles; ++i)
    ASSERT_EQ(guitest::ReadFileBytes(paths[static_cast<std::size_t>(i)]), before)
        << "file " << i << " was touched";
  ASSERT_EQ(recorder.messageDialogs.size(), 1u);
  const MessageDialogRequest& box = recorder.messageDialogs[0];
  EXPECT_EQ(box.caption, L"確認");
  EXPECT_EQ(box.type, mtInformation);
  EXPECT_EQ(box.buttons, TMsgDlgButtons{mbOK});
  EXPECT_EQ(Utf8(box.text), "中止しました\n処理したファイル: " + std::to_string(replaced) + " / " +
                                std::to_string(kFiles));
  EXPECT_TRUE(unlockedAtTheBox) << "the box comes after the inputs are unlocked";
  EXPECT_TRUE(AllInputsEnabled());
  EXPECT_FALSE(Form1->ProgressBar1->Visible());
  EXPECT_TRUE(Form1->Undo1->Enabled()) << "what the stopped run changed can be undone";
}

// Outside a run Esc is not taken: it reaches the focused field, which does
// nothing with it, and nothing else happens.
TEST_F(MainWindowTest, EscWithoutARunGoesToTheFocusedFieldAsBefore) {
  guitest::TempFolder folder;
  const std::string path = folder.Write("f.txt", "a\n");
  Form1->ListBox1->Items->Add(path);
  Form1->Edit1->SetText("abc");
  Form1->Edit1->SetFocus();
  int escapesSeen = 0;
  SetWindowSubclass(Form1->Edit1->Handle(), CountEscapes, 9,
                    reinterpret_cast<DWORD_PTR>(&escapesSeen));
  PressKeys({VK_ESCAPE});
  RemoveWindowSubclass(Form1->Edit1->Handle(), CountEscapes, 9);

  EXPECT_EQ(escapesSeen, 1);
  EXPECT_EQ(Form1->Edit1->Text(), "abc");
  EXPECT_EQ(GetFocus(), Form1->Edit1->Handle());
  EXPECT_EQ(Form1->ListBox1->Items->Count(), 1);
  EXPECT_EQ(guitest::ReadFileBytes(path), "a\n");
  EXPECT_TRUE(recorder.messageDialogs.empty());
  EXPECT_FALSE(Application->Terminated());
}

// A close asked during the run still ends the program after it; with Esc
// too, the run stops first, and no box is shown to a closing program.
TEST_F(MainWindowTest, ACloseWithEscDuringARunEndsTheProgramAfterTheStop) {
  guitest::TempFolder folder;
  std::vector<std::string> paths;
  for (const char* name : {"a.txt", "b.txt", "c.txt", "d.txt"}) {
    paths.push_back(folder.Write(name, "a"));
    Form1->ListBox1->Items->Add(paths.back());
  }
  RunObserver observer([](const RunSnapshot& s) {
    if (s.position != 1) return;
    PostMessageW(Form1->Handle(), WM_CLOSE, 0, 0);
    PostMessageW(Form1->Handle(), WM_KEYDOWN, VK_ESCAPE, 1);
  });
  StartRun("a", "b");
  EXPECT_EQ(guitest::ReadFileBytes(paths[1]), "b");
  EXPECT_EQ(guitest::ReadFileBytes(paths[2]), "a");
  EXPECT_TRUE(Application->Terminated());
  EXPECT_TRUE(recorder.messageDialogs.empty());
}

// Below the preview, which follows the Edit menu's own items after a
// separator; no shortcut (Ctrl+Z stays the fields' own); enabled only while
// there is something to undo.
TEST_F(MainWindowTest, TheUndoItemIsEnabledOnlyWhenARunChangedFiles) {
  const MenuEntry separator = EditMenuEntry(3), undo = EditMenuEntry(5);
  EXPECT_TRUE(separator.separator);
  EXPECT_EQ(EditMenuEntry(4).text, "ﾌﾟﾚﾋﾞｭｰ(&P)\tShift+F3");
  EXPECT_EQ(undo.text, "置換を元に戻す(&U)");
  EXPECT_FALSE(undo.separator);
  EXPECT_FALSE(undo.enabled);

  guitest::TempFolder folder;
  const std::string path = folder.Write("f.txt", "a\r\n");
  Form1->ListBox1->Items->Add(path);
  StartRun("q", "z");
  EXPECT_FALSE(EditMenuEntry(5).enabled) << "a run that changed nothing";
  StartRun("a", "b");
  EXPECT_TRUE(EditMenuEntry(5).enabled);

  Form1->Edit1->SetFocus();
  PressKeys({VK_CONTROL, 'Z'});
  EXPECT_EQ(guitest::ReadFileBytes(path), "b\r\n") << "Ctrl+Z is not the undo of a run";
  EXPECT_TRUE(recorder.messageDialogs.empty());

  StartRun("q", "z");
  EXPECT_TRUE(EditMenuEntry(5).enabled) << "a run that changed nothing keeps the undo before it";
  StartRun("b", "c");
  EXPECT_TRUE(EditMenuEntry(5).enabled);
  ChooseUndo();
  EXPECT_EQ(guitest::ReadFileBytes(path), "b\r\n") << "a new run that changed files replaced what was kept";
  EXPECT_FALSE(EditMenuEntry(5).enabled);
  ChooseUndo();
  EXPECT_EQ(recorder.messageDialogs.size(), 2u) << "a disabled undo does nothing";
}

// CR LF, LF alone, lone CRs, a 0x1A cut, a file listed twice: after the
// undo every file holds its bytes of before the run.
TEST_F(MainWindowTest, UndoPutsBackEveryByteOfTheLastRun) {
  guitest::TempFolder folder;
  const std::vector<std::pair<std::string, std::string>> files = {
      {"crlf.txt", "xa\r\nay\r\n"},       {"lf.txt", "a\nb"},
      {"lonecr.txt", "a\rb\r\n\r"},       {"cut.txt", "a\r\n\x1A" "tail\r\n"},
      {"表.txt", Sjis("表a\r\n")}, {"unchanged.txt", "zzz\r\n"},
  };
  std::vector<std::string> paths;
  for (const auto& f : files) {
    paths.push_back(folder.Write(f.first, f.second));
    Form1->ListBox1->Items->Add(paths.back());
  }
  Form1->ListBox1->Items->Add(paths[0]);  // listed twice
  StartRun("a", "ab");
  ASSERT_EQ(guitest::ReadFileBytes(paths[0]), "xabb\r\nabby\r\n") << "replaced twice";
  ASSERT_TRUE(recorder.messageDialogs.empty());

  ChooseUndo();
  ASSERT_EQ(recorder.messageDialogs.size(), 2u);
  const MessageDialogRequest& question = recorder.messageDialogs[0];
  EXPECT_EQ(question.caption, L"確認");
  EXPECT_EQ(question.type, mtConfirmation);
  EXPECT_EQ((question.buttons), (TMsgDlgButtons{mbYes, mbNo}));
  EXPECT_EQ(Utf8(question.text).rfind("5 個のファイルを", 0), 0u) << Utf8(question.text);
  const MessageDialogRequest& done = recorder.messageDialogs[1];
  EXPECT_EQ(done.caption, L"確認");
  EXPECT_EQ(done.type, mtInformation);
  EXPECT_EQ(done.buttons, TMsgDlgButtons{mbOK});
  EXPECT_EQ(Utf8(done.text), "5 個のファイルを元に戻しました。");
  for (std::size_t i = 0; i < files.size(); ++i)
    EXPECT_EQ(guitest::ReadFileBytes(paths[i]), files[i].second) << files[i].first;
  EXPECT_FALSE(Form1->Undo1->Enabled()) << "an undo empties what was kept";
}

TEST_F(MainWindowTest, AnsweringNoToTheUndoChangesNothing) {
  guitest::TempFolder folder;
  const std::string path = folder.Write("f.txt", "a\n");
  Form1->ListBox1->Items->Add(path);
  StartRun("a", "b");
  Outside().messageDialog = [&](const MessageDialogRequest& request) {
    recorder.messageDialogs.push_back(request);
    return static_cast<int>(mrNo);
  };
  ChooseUndo();
  EXPECT_EQ(recorder.messageDialogs.size(), 1u) << "no closing box after No";
  EXPECT_EQ(guitest::ReadFileBytes(path), "b\r\n");
  EXPECT_TRUE(Form1->Undo1->Enabled());
}

// One file edited and one deleted after the run: both named with why, the
// edit kept, nothing made again; the third file comes back. The deleted
// file is kept for a retry, and the box says so: once it is back as the
// run left it, a second undo restores it.
TEST_F(MainWindowTest, UndoNamesFilesChangedOrDeletedSinceAndPutsBackTheOthers) {
  guitest::TempFolder folder;
  const std::string kept = folder.Write("kept.txt", "a\r\n");
  const std::string edited = folder.Write("編集.txt", "a\r\n");
  const std::string deleted = folder.Write("deleted.txt", "a\r\n");
  for (const std::string& p : {kept, edited, deleted}) Form1->ListBox1->Items->Add(p);
  StartRun("a", "b");
  folder.Write("編集.txt", "b\r\nedited\r\n");
  std::filesystem::remove(Widen(deleted));

  ChooseUndo();
  ASSERT_EQ(recorder.messageDialogs.size(), 2u);
  const MessageDialogRequest& done = recorder.messageDialogs[1];
  EXPECT_EQ(done.type, mtWarning);
  EXPECT_EQ(done.buttons, TMsgDlgButtons{mbOK});
  const std::string text = Utf8(done.text);
  EXPECT_EQ(text, "1 個のファイルを元に戻しました。\n次の 2 個のファイルはそのままです:\n" +
                      edited + "（置換の後に変更されています）\n" +
                      deleted + "（見つかりません）\n\n" +
                      "見つからないファイルと開けないファイルの元の内容は覚えています。"
                      "戻ったら、もう一度「置換を元に戻す」で戻せます。");
  EXPECT_EQ(guitest::ReadFileBytes(kept), "a\r\n");
  EXPECT_EQ(guitest::ReadFileBytes(edited), "b\r\nedited\r\n");
  EXPECT_FALSE(std::filesystem::exists(Widen(deleted)));
  EXPECT_TRUE(Form1->Undo1->Enabled()) << "the missing file is kept";

  folder.Write("deleted.txt", "b\r\n");  // back, as the run left it
  ChooseUndo();
  ASSERT_EQ(recorder.messageDialogs.size(), 4u);
  EXPECT_EQ(Utf8(recorder.messageDialogs[3].text), "1 個のファイルを元に戻しました。");
  EXPECT_EQ(guitest::ReadFileBytes(deleted), "a\r\n");
  EXPECT_FALSE(Form1->Undo1->Enabled());
}

// Over the budget the run keeps nothing and says so at its end, in the
// only box of a run without failures; the next run within it keeps again.
TEST_F(MainWindowTest, ARunOverTheUndoBudgetKeepsNothingAndSaysSo) {
  guitest::TempFolder folder;
  std::vector<std::string> paths;
  for (const char* name : {"a.txt", "b.txt"}) {
    paths.push_back(folder.Write(name, std::string(10, 'a')));
    Form1->ListBox1->Items->Add(paths.back());
  }
  // One file fits (its bytes and its path), both do not.
  const std::size_t bytes = 10 + paths[0].size() + 10 + paths[1].size() - 1;
  Form1->UndoBudget = bytes;
  StartRun("a", "b");
  EXPECT_EQ(guitest::ReadFileBytes(paths[1]), std::string(10, 'b')) << "the run is not held back";
  ASSERT_EQ(recorder.messageDialogs.size(), 1u);
  const MessageDialogRequest& box = recorder.messageDialogs[0];
  EXPECT_EQ(box.caption, L"確認");
  EXPECT_EQ(box.type, mtInformation);
  EXPECT_EQ(box.buttons, TMsgDlgButtons{mbOK});
  EXPECT_EQ(Utf8(box.text), "変更したファイルの合計が、元に戻すために覚えておける量（" +
                                std::to_string(bytes) +
                                " バイト）を超えたため、この置換は元に戻せません。");
  EXPECT_FALSE(Form1->Undo1->Enabled());

  Form1->ListBox1->Items->Delete(1);
  StartRun("b", "c");
  EXPECT_EQ(recorder.messageDialogs.size(), 1u) << "within the budget: no box";
  EXPECT_TRUE(Form1->Undo1->Enabled());
}

// Names code page 932 cannot hold (and ｱ, which code page 1252 reads as
// ±) are replaced and undone; when a write and its putting back both fail,
// the original bytes go to NAME.solmina-recovery beside the file, named
// right in the box. Run also with the ANSI code page 1252.
TEST_F(MainWindowTest, AnyNameIsUndoneAndItsRecoveryFileNamedAfterItInAnyCodePage) {
  if (const char* expected = std::getenv("SOLMINA_EXPECT_ACP")) {
    ASSERT_EQ(GetACP(), static_cast<UINT>(std::atoi(expected))) << "the entry's code page";
  }
  guitest::TempFolder folder;
  const std::vector<std::string> names = {"café.txt", "한국어.txt", "𠮷野家.txt", "ｱ.txt"};
  std::vector<std::string> paths;
  for (const std::string& name : names) {
    paths.push_back(folder.Write(name, "a\r\n"));
    Form1->ListBox1->Items->Add(paths.back());
  }
  const std::string untouched = folder.Write("±.txt", "a\r\n");
  StartRun("a", "b");
  for (const std::string& path : paths) EXPECT_EQ(guitest::ReadFileBytes(path), "b\r\n") << path;
  ChooseUndo();
  ASSERT_EQ(recorder.messageDialogs.size(), 2u);
  EXPECT_EQ(Utf8(recorder.messageDialogs[1].text), "4 個のファイルを元に戻しました。");
  for (const std::string& path : paths) EXPECT_EQ(guitest::ReadFileBytes(path), "a\r\n") << path;

  recorder.messageDialogs.clear();
  Form1->ListBox1->Clear();
  Form1->ListBox1->Items->Add(paths[1]);
  files.FailWritesAfter(0, 2);  // the rewrite and the putting back
  StartRun("a", "b");
  files.StopFailingWrites();
  const std::string recovery = paths[1] + ".solmina-recovery";
  EXPECT_EQ(guitest::ReadFileBytes(recovery), "a\r\n") << "beside the file, under its own name";
  ASSERT_EQ(recorder.messageDialogs.size(), 1u);
  EXPECT_EQ(Utf8(recorder.messageDialogs[0].text),
            "ファイル　書き込みエラー\n" + paths[1] + "\n元の内容の保存先: " + recovery);
  EXPECT_EQ(guitest::ReadFileBytes(untouched), "a\r\n") << "a file never listed";
}
