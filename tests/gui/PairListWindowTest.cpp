// The replacement list as its users meet it: 編集 > 置換ﾘｽﾄ... opens the
// dialog "置換リスト", whose buttons add, edit, delete and move pairs, read
// and write list files (a bad one named by its line, the pairs kept), and
// whose キャンセル changes nothing. While a list is in use the two fields
// are disabled and say so, the run and the preview apply the list (the
// preview counting per pair), and the fields get their typed text back when
// the list is put aside. The list is remembered across starts in the
// settings file, and a settings file that cannot be read or written never
// stops the program.
#include <shlobj.h>

#include <memory>

#include "app/PairEditDialog.h"
#include "app/PairListDialog.h"
#include "app/PreviewDialog.h"
#include "replace/PairListFile.h"
#include "textfile/PathText.h"
#include "tests/common/Reference.h"
#include "tests/gui/MainWindowFixture.h"
#include "tests/gui/RunObserver.h"
#include "tests/gui/WhenShown.h"

using guitest::PressKeys;

namespace {

using guitest::Rows;
using Rows2 = std::vector<std::vector<std::string>>;

std::string LastBoxText(const guitest::Recorder& recorder) {
  return recorder.messageDialogs.empty() ? std::string() : Utf8(recorder.messageDialogs.back().text);
}

StoredPairList ListOf(std::vector<ReplacePair> pairs, bool inUse) {
  StoredPairList list;
  list.pairs = std::move(pairs);
  list.inUse = inUse;
  return list;
}

// The core's own answer for a list over a file's bytes: the naive reference.
std::string ReferenceFileAfterList(const std::string& bytes, const std::vector<ReplacePair>& pairs) {
  std::vector<reference::Pair> ref;
  for (const ReplacePair& p : pairs) ref.push_back({p.search, p.replacement});
  return reference::FileBytesOfText(reference::ReplaceList(reference::TextOfFileBytes(bytes), ref).text);
}

}  // namespace

// The dialog's own buttons, on a dialog made by the test (the main window's
// menu opens the same one).
class PairListDialogTest : public MainWindowTest {
 protected:
  void SetUp() override {
    MainWindowTest::SetUp();
    dialog.reset(new TPairListDialog(Form1, files));
  }
  void TearDown() override {
    dialog.reset();
    MainWindowTest::TearDown();
  }
  Rows2 Shown() const { return Rows(*dialog->PairView, 2); }

  // The open and save dialogs answer with the path answer holds then.
  void AnswerFileDialogsWith(const std::wstring& answer) {
    auto answerWith = [&answer](OPENFILENAMEW& request) -> BOOL {
      std::copy(answer.begin(), answer.end(), request.lpstrFile);
      request.lpstrFile[answer.size()] = L'\0';
      return TRUE;
    };
    recorder.openFileName = answerWith;
    recorder.saveFileName = answerWith;
  }

  // Adds or edits through the pair dialog: the texts typed, then OK.
  void TypePair(TButton* button, const std::string& search, const std::string& replacement) {
    WhenShown<TPairEditDialog> typed([&](TPairEditDialog& edit) {
      edit.SearchEdit->SetText(search);
      edit.ReplacementEdit->SetText(replacement);
      edit.OKButton->Click();
    });
    button->Click();
    EXPECT_TRUE(typed.Came()) << "no pair dialog";
  }

  std::unique_ptr<TPairListDialog> dialog;
};

TEST_F(PairListDialogTest, HasItsListButtonsAndCheck) {
  EXPECT_EQ(dialog->Caption(), "置換リスト");
  const std::vector<std::pair<TButton*, const char*>> buttons = {
      {dialog->AddButton, "追加(&A)"},         {dialog->EditButton, "編集(&E)"},
      {dialog->DeleteButton, "削除(&D)"},      {dialog->UpButton, "上へ(&U)"},
      {dialog->DownButton, "下へ(&N)"},        {dialog->LoadButton, "読み込み(&O)..."},
      {dialog->SaveButton, "保存(&S)..."},     {dialog->OKButton, "OK"},
      {dialog->CancelButton, "キャンセル"}};
  for (const auto& b : buttons) EXPECT_EQ(guitest::WindowText(b.first->Handle()), b.second);
  EXPECT_EQ(dialog->UseCheck->Caption(), "置換リストを使う(&R)");
  HWND header = reinterpret_cast<HWND>(SendMessageW(dialog->PairView->Handle(), LVM_GETHEADER, 0, 0));
  ASSERT_EQ(SendMessageW(header, HDM_GETITEMCOUNT, 0, 0), 2);
  wchar_t text[32];
  HDITEMW item{};
  item.mask = HDI_TEXT;
  item.pszText = text;
  item.cchTextMax = 32;
  SendMessageW(header, HDM_GETITEMW, 0, reinterpret_cast<LPARAM>(&item));
  EXPECT_EQ(Utf8(text), "検索");
  SendMessageW(header, HDM_GETITEMW, 1, reinterpret_cast<LPARAM>(&item));
  EXPECT_EQ(Utf8(text), "置換");
}

TEST_F(PairListDialogTest, AddEditDeleteUpAndDown) {
  dialog->SetList(ListOf({{"a", "1"}, {"b", "2"}}, true));
  EXPECT_EQ(Shown(), (Rows2{{"a", "1"}, {"b", "2"}}));
  EXPECT_EQ(dialog->PairView->ItemIndex(), 0);

  // The escapes of the fields, shown as typed.
  TypePair(dialog->AddButton, "c\\t表", "3\\n\\\\");
  EXPECT_EQ(Shown(), (Rows2{{"a", "1"}, {"b", "2"}, {"c\\t表", "3\\n\\\\"}}));
  EXPECT_EQ(dialog->PairView->ItemIndex(), 2) << "the new pair selected";
  EXPECT_EQ(dialog->List().pairs[2], (ReplacePair{"c\t表", "3\n\\"})) << "UTF-8, escapes decoded";

  // 編集 fills the fields with the pair as shown; the same search stays allowed.
  dialog->PairView->SetItemIndex(0);
  std::string shownSearch;
  WhenShown<TPairEditDialog> edited([&](TPairEditDialog& edit) {
    shownSearch = edit.SearchEdit->Text();
    edit.ReplacementEdit->SetText("x");
    edit.OKButton->Click();
  });
  dialog->EditButton->Click();
  ASSERT_TRUE(edited.Came());
  EXPECT_EQ(shownSearch, "a");
  EXPECT_EQ(Shown(), (Rows2{{"a", "x"}, {"b", "2"}, {"c\\t表", "3\\n\\\\"}}));

  dialog->PairView->SetItemIndex(1);
  dialog->DeleteButton->Click();
  EXPECT_EQ(Shown(), (Rows2{{"a", "x"}, {"c\\t表", "3\\n\\\\"}}));
  EXPECT_EQ(dialog->PairView->ItemIndex(), 1) << "the pair that moved up is selected";
  dialog->DeleteButton->Click();
  EXPECT_EQ(dialog->PairView->ItemIndex(), 0) << "the last, once the end is gone";

  TypePair(dialog->AddButton, "d", "4");
  TypePair(dialog->AddButton, "e", "5");
  dialog->PairView->SetItemIndex(2);
  dialog->UpButton->Click();
  EXPECT_EQ(Shown(), (Rows2{{"a", "x"}, {"e", "5"}, {"d", "4"}}));
  EXPECT_EQ(dialog->PairView->ItemIndex(), 1);
  dialog->UpButton->Click();
  dialog->UpButton->Click();  // at the top: nothing
  EXPECT_EQ(Shown(), (Rows2{{"e", "5"}, {"a", "x"}, {"d", "4"}}));
  EXPECT_EQ(dialog->PairView->ItemIndex(), 0);
  dialog->DownButton->Click();
  dialog->DownButton->Click();
  dialog->DownButton->Click();  // at the bottom: nothing
  EXPECT_EQ(Shown(), (Rows2{{"a", "x"}, {"d", "4"}, {"e", "5"}}));
  EXPECT_EQ(dialog->PairView->ItemIndex(), 2);

  // A double click on a pair edits it, as 編集 does (its first click has
  // selected the pair).
  dialog->Show();
  dialog->PairView->SetItemIndex(1);
  RECT cell{};
  cell.left = LVIR_LABEL;
  SendMessageW(dialog->PairView->Handle(), LVM_GETITEMRECT, 1, reinterpret_cast<LPARAM>(&cell));
  const LPARAM at = MAKELPARAM((cell.left + cell.right) / 2, (cell.top + cell.bottom) / 2);
  WhenShown<TPairEditDialog> clicked([&](TPairEditDialog& edit) {
    shownSearch = edit.SearchEdit->Text();
    edit.CancelButton->Click();
  });
  PostMessageW(dialog->PairView->Handle(), WM_LBUTTONDBLCLK, MK_LBUTTON, at);
  PostMessageW(dialog->PairView->Handle(), WM_LBUTTONUP, 0, at);
  guitest::PumpUntil([&] { return clicked.Came(); }, 3000);
  EXPECT_TRUE(clicked.Came()) << "no pair dialog at a double click";
  EXPECT_EQ(shownSearch, "d");
  dialog->Hide();

  dialog->PairView->SetItemIndex(-1);  // without a selection the buttons do nothing
  dialog->DeleteButton->Click();
  dialog->UpButton->Click();
  EXPECT_EQ(Shown().size(), 3u);
  EXPECT_TRUE(recorder.messageDialogs.empty());
  EXPECT_TRUE(dialog->List().inUse);
}

// Each refusal names its problem, and the pair dialog stays with what was typed.
TEST_F(PairListDialogTest, APairTheListCannotTakeIsRefusedWithWhatWasTyped) {
  dialog->SetList(ListOf({{"a", "1"}, {"\xF0\x9F\x98\x80", "2"}}, false));
  std::vector<std::string> boxes;
  std::vector<bool> stayed;
  std::string keptReplacement;
  WhenShown<TPairEditDialog> refused([&](TPairEditDialog& edit) {
    const std::vector<std::pair<std::wstring, std::wstring>> typed = {
        {L"", L"r"}, {L"a", L"r"}, {L"\\\\", L"r"}, {L"\U0001F600", L"\u20AC"}};
    for (const auto& t : typed) {
      edit.SearchEdit->SetWideText(t.first);
      edit.ReplacementEdit->SetWideText(t.second);
      if (t.first == L"\\\\") {
        // A backslash typed twice is one backslash: a good new pair, so
        // skip its OK here and go on to the next.
        continue;
      }
      edit.OKButton->Click();
      boxes.push_back(LastBoxText(recorder));
      stayed.push_back(edit.ModalResult() == mrNone && IsWindowVisible(edit.Handle()));
    }
    keptReplacement = Utf8(edit.ReplacementEdit->WideText());
    edit.CancelButton->Click();
  });
  dialog->AddButton->Click();
  ASSERT_TRUE(refused.Came());
  EXPECT_EQ(boxes, (std::vector<std::string>{"検索文字列が空です。", "同じ検索文字列が 1 行目にあります。",
                                             "同じ検索文字列が 2 行目にあります。"}));
  EXPECT_EQ(stayed, (std::vector<bool>{true, true, true}));
  EXPECT_EQ(keptReplacement, "€");
  EXPECT_EQ(Shown(), (Rows2{{"a", "1"}, {"\xF0\x9F\x98\x80", "2"}})) << "キャンセル added nothing";
}

// Characters Shift-JIS lacks (𠮷, an emoji, €) are typed, shown and edited
// as any other, a surrogate pair whole; ① and Ⅱ, which it holds, too.
TEST_F(PairListDialogTest, APairBeyondShiftJisIsTypedShownAndEdited) {
  dialog->SetList(ListOf({{"a", "1"}}, false));
  TypePair(dialog->AddButton, "𠮷\\n", "😀\\\\");
  TypePair(dialog->AddButton, "①", "Ⅱ€");
  EXPECT_TRUE(recorder.messageDialogs.empty()) << LastBoxText(recorder);
  EXPECT_EQ(Shown(), (Rows2{{"a", "1"}, {"𠮷\\n", "😀\\\\"}, {"①", "Ⅱ€"}}));
  EXPECT_EQ(dialog->List().pairs,
            (std::vector<ReplacePair>{{"a", "1"}, {"𠮷\n", "😀\\"}, {"①", "Ⅱ€"}}));

  dialog->PairView->SetItemIndex(1);
  std::wstring shownSearch, shownReplacement;
  WhenShown<TPairEditDialog> edited([&](TPairEditDialog& edit) {
    shownSearch = edit.SearchEdit->WideText();
    shownReplacement = edit.ReplacementEdit->WideText();
    edit.ReplacementEdit->SetWideText(L"\U0001F600\U0001F600");
    edit.OKButton->Click();
  });
  dialog->EditButton->Click();
  ASSERT_TRUE(edited.Came());
  EXPECT_EQ(shownSearch, L"\U00020BB7\\n") << "UTF-16 in the field, its escapes as typed";
  EXPECT_EQ(shownReplacement, L"\U0001F600\\\\");
  EXPECT_EQ(dialog->List().pairs[1], (ReplacePair{"𠮷\n", "😀😀"}));
}

TEST_F(PairListDialogTest, SavesShiftJisAndReadsItBack) {
  guitest::TempFolder folder;
  const std::string listPath = folder.Write("list.txt",
                                            "\xEF\xBB\xBF# 社名\r\n旧社名\t新社名\r\nA\tB\nB\tA\n\\t\t\\\\\n");
  const std::string savedPath = folder.Path() + "\\保存.txt";
  std::wstring answer;
  AnswerFileDialogsWith(answer);

  answer = Widen(listPath);
  dialog->LoadButton->Click();
  const Rows2 loaded = {{"旧社名", "新社名"}, {"A", "B"}, {"B", "A"}, {"\\t", "\\\\"}};
  EXPECT_EQ(Shown(), loaded) << "the file's pairs in the empty list, without a question";
  EXPECT_TRUE(recorder.messageDialogs.empty());

  answer = Widen(savedPath);
  dialog->SaveButton->Click();
  EXPECT_EQ(recorder.saveDefaultExts, (std::vector<std::wstring>{L"txt"}));
  EXPECT_EQ(guitest::ReadFileBytes(savedPath), Sjis("旧社名\t新社名\r\nA\tB\r\nB\tA\r\n\\t\t\\\\\r\n"))
      << "Shift-JIS, CR LF";

  TPairListDialog again(Form1, files);
  again.LoadButton->Click();
  EXPECT_EQ(again.List().pairs, dialog->List().pairs) << "the round trip";
  EXPECT_TRUE(recorder.messageDialogs.empty());
}

// 読み込み... over pairs already there asks: はい (the default, which loses
// nothing) adds the file's pairs after them, いいえ puts them in their
// place, キャンセル keeps the list; a file's search already in the list
// cannot be added, and the list stays as it was.
TEST_F(PairListDialogTest, LoadingOverPairsAsksWhetherToAddOrReplace) {
  guitest::TempFolder folder;
  const std::string listPath = folder.Write("list.txt", "A\tB\nC\tD\n");
  const std::string clashing = folder.Write("clash.txt", "X\tY\nold\tnewer\n");
  std::wstring answer;
  AnswerFileDialogsWith(answer);
  const struct {
    const char* why;
    int result;
    const std::string* file;
    Rows2 shown;
    std::string box;  // the start of the last box's text
  } cases[] = {
      {"はい: added", mrYes, &listPath, {{"old", "new"}, {"A", "B"}, {"C", "D"}},
       "読み込んだ 2 組を、いまの 1 組の後ろに加えますか？"},
      {"いいえ: replaced", mrNo, &listPath, {{"A", "B"}, {"C", "D"}}, "読み込んだ 2 組を"},
      {"キャンセル: kept", mrCancel, &listPath, {{"old", "new"}}, "読み込んだ 2 組を"},
      {"a search already there", mrYes, &clashing, {{"old", "new"}},
       "置換リストに加えられません。\n" + clashing + "\n2 組目の検索文字列は、いまの 1 組目と同じです。"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.why);
    recorder.messageDialogs.clear();
    recorder.messageDialogResult = c.result;
    dialog->SetList(ListOf({{"old", "new"}}, false));
    answer = Widen(*c.file);
    dialog->LoadButton->Click();
    EXPECT_EQ(Shown(), c.shown);
    ASSERT_FALSE(recorder.messageDialogs.empty());
    EXPECT_EQ(Utf8(recorder.messageDialogs[0].text).rfind("読み込んだ 2 組を、いまの 1 組の後ろに加えますか？", 0), 0u);
    EXPECT_EQ(recorder.messageDialogs[0].buttons, (TMsgDlgButtons{mbYes, mbNo, mbCancel}));
    EXPECT_EQ(LastBoxText(recorder).rfind(c.box, 0), 0u) << LastBoxText(recorder);
  }
}

// A search that starts with '#' is saved so that it reads back (written
// \#, not as a comment).
TEST_F(PairListDialogTest, ASearchStartingWithHashIsSavedAndReadBack) {
  guitest::TempFolder folder;
  const std::string savedPath = folder.Path() + "\\hash.txt";
  std::wstring answer = Widen(savedPath);
  AnswerFileDialogsWith(answer);
  dialog->SetList(ListOf({{"#define", "#undef"}, {"a", "b"}}, false));
  dialog->SaveButton->Click();
  EXPECT_TRUE(recorder.messageDialogs.empty()) << LastBoxText(recorder);
  EXPECT_EQ(guitest::ReadFileBytes(savedPath), "\\#define\t#undef\r\na\tb\r\n");
  TPairListDialog again(Form1, files);
  again.LoadButton->Click();
  EXPECT_EQ(again.List().pairs, dialog->List().pairs);
}

// A list holding characters Shift-JIS lacks is read from UTF-8, saved in
// UTF-8 with its mark (Shift-JIS cannot hold it) and read back the same.
TEST_F(PairListDialogTest, SavesUtf8WhenAPairNeedsItAndReadsItBack) {
  guitest::TempFolder folder;
  const std::string listPath = folder.Write("wide.txt", "𠮷\t😀\\n\n①\tⅡ\nA\t\\\\\n");
  const std::string savedPath = folder.Path() + "\\保存.txt";
  std::wstring answer;
  AnswerFileDialogsWith(answer);

  answer = Widen(listPath);
  dialog->LoadButton->Click();
  EXPECT_TRUE(recorder.messageDialogs.empty()) << LastBoxText(recorder);
  EXPECT_EQ(Shown(), (Rows2{{"𠮷", "😀\\n"}, {"①", "Ⅱ"}, {"A", "\\\\"}}));
  EXPECT_EQ(dialog->List().pairs, (std::vector<ReplacePair>{{"𠮷", "😀\n"}, {"①", "Ⅱ"}, {"A", "\\"}}));

  answer = Widen(savedPath);
  dialog->SaveButton->Click();
  EXPECT_EQ(guitest::ReadFileBytes(savedPath), "\xEF\xBB\xBF𠮷\t😀\\n\r\n①\tⅡ\r\nA\t\\\\\r\n")
      << "UTF-8 with its mark, CR LF";

  TPairListDialog again(Form1, files);
  again.LoadButton->Click();
  EXPECT_EQ(again.List().pairs, dialog->List().pairs) << "the round trip";
  EXPECT_TRUE(recorder.messageDialogs.empty());
}

struct BadListCase {
  const char* name;
  std::string bytes;
  std::string box;  // the line of the box that names the problem
};

void PrintTo(const BadListCase& c, std::ostream* os) { *os << c.name; }

class BadListFileTest : public PairListDialogTest, public ::testing::WithParamInterface<BadListCase> {};

TEST_P(BadListFileTest, NamesTheLineAndKeepsThePairs) {
  guitest::TempFolder folder;
  const std::string path = folder.Write("bad.txt", GetParam().bytes);
  recorder.openFileName = [&](OPENFILENAMEW& request) -> BOOL {
    const std::wstring wide = Widen(path);
    std::copy(wide.begin(), wide.end(), request.lpstrFile);
    request.lpstrFile[wide.size()] = L'\0';
    return TRUE;
  };
  dialog->SetList(ListOf({{"keep", "me"}}, true));
  dialog->LoadButton->Click();
  EXPECT_EQ(LastBoxText(recorder), "置換リストを読み込めません。\n" + path + "\n" + GetParam().box +
                                       "\n置換リストは変わっていません。");
  EXPECT_EQ(Shown(), (Rows2{{"keep", "me"}}));
}

INSTANTIATE_TEST_SUITE_P(
    Files, BadListFileTest,
    ::testing::Values(
        BadListCase{"tab_missing", "a\tb\r\n# c\r\nno tab\r\n", "3 行目: 検索と置換の間にタブがありません"},
        BadListCase{"duplicate_shift_jis", Sjis("表\t1\r\n\r\n表\t2\r\n"), "3 行目: 同じ検索文字列が 1 行目にあります"},
        BadListCase{"empty_search", "\tb\r\n", "1 行目: 検索文字列が空です"},
        BadListCase{"cr_in_search", "a\tb\r\nx\ry\tz\r\n",
                    "2 行目: 検索文字列に CR があります（ファイルのテキストには CR がないため、一致しません）"},
        BadListCase{"no_pair", "# only a comment\r\n\r\n", "組が一つもありません（コメントと空の行だけです）"},
        BadListCase{"bad_escape", "a\tb\r\nc\\x\td\r\n",
                    "2 行目: \\ の後が n、t、\\ のどれでもありません（\\ そのものは \\\\ と書きます）"},
        BadListCase{"not_utf8", "\xEF\xBB\xBF" "a\tb\r\n\xF0\x9F\x98\tc\r\n", "2 行目: 文字として読めないバイトがあります"},
        BadListCase{"not_shift_jis_text", "a\tb\r\n\x85\x40\tc\r\n", "2 行目: 文字として読めないバイトがあります"}));

TEST_F(PairListDialogTest, AFileThatCannotBeReadOrWrittenGetsABox) {
  guitest::TempFolder folder;
  std::wstring answer;
  AnswerFileDialogsWith(answer);
  dialog->SetList(ListOf({{"a", "b"}}, false));

  answer = Widen(folder.Path() + "\\missing.txt");
  dialog->LoadButton->Click();
  EXPECT_EQ(LastBoxText(recorder).rfind("置換リストを読み込めません。", 0), 0u);
  EXPECT_EQ(Shown(), (Rows2{{"a", "b"}}));

  // A full disk: the file that was there stays whole, and no new file is left.
  const std::string old = folder.Write("old.txt", "x\ty\r\n");
  answer = Widen(old);
  files.FailWritesAfter(2);
  dialog->SaveButton->Click();
  files.StopFailingWrites();
  EXPECT_EQ(LastBoxText(recorder).rfind("置換リストを保存できません。\n" + old, 0), 0u);
  EXPECT_EQ(guitest::ReadFileBytes(old), "x\ty\r\n");

  // A list without a pair, which no reader takes: named, no dialog.
  dialog->SetList(ListOf({}, false));
  const std::size_t askedBefore = recorder.saveDefaultExts.size();
  dialog->SaveButton->Click();
  EXPECT_EQ(LastBoxText(recorder), "置換リストに組がありません。\n保存しませんでした。");
  EXPECT_EQ(recorder.saveDefaultExts.size(), askedBefore);
}

// The main window with the list: its menu item, the dialog's OK and
// キャンセル, the fields, the run and the preview.
class PairListWindowTest : public MainWindowTest {
 protected:
  // Opens 編集 > 置換ﾘｽﾄ... and hands the dialog to act.
  void InDialog(std::function<void(TPairListDialog&)> act) {
    WhenShown<TPairListDialog> shown(std::move(act));
    Form1->PairList1->Click();
    EXPECT_TRUE(shown.Came()) << "no list dialog";
  }
  // Puts list in force through the dialog's OK.
  void UseList(const StoredPairList& list) {
    InDialog([&](TPairListDialog& d) {
      d.SetList(list);
      d.OKButton->Click();
    });
  }
};

TEST_F(PairListWindowTest, TheEditMenuHasTheListBelowALineUnderTheUndo) {
  HMENU edit = GetSubMenu(GetMenu(Form1->Handle()), 1);
  ASSERT_EQ(GetMenuItemCount(edit), 9);  // the results below the list
  wchar_t text[64] = {};
  GetMenuStringW(edit, 5, text, 64, MF_BYPOSITION);
  EXPECT_EQ(Utf8(text), "置換を元に戻す(&U)");
  MENUITEMINFOW line{};
  line.cbSize = sizeof line;
  line.fMask = MIIM_FTYPE;
  ASSERT_TRUE(GetMenuItemInfoW(edit, 6, TRUE, &line));
  EXPECT_TRUE(line.fType & MFT_SEPARATOR);
  GetMenuStringW(edit, 7, text, 64, MF_BYPOSITION);
  EXPECT_EQ(Utf8(text), "置換ﾘｽﾄ(&L)...");
}

TEST_F(PairListWindowTest, CancelLeavesTheListAndTheFieldsAsTheyWere) {
  Form1->Edit1->SetText("typed");
  UseList(ListOf({{"a", "b"}, {"c", "d"}}, false));
  ASSERT_EQ(Form1->PairList().pairs.size(), 2u);
  bool shownAsKept = false;
  InDialog([&](TPairListDialog& d) {
    shownAsKept = d.List().pairs == Form1->PairList().pairs && !d.UseCheck->Checked();
    d.PairView->SetItemIndex(0);
    d.DeleteButton->Click();
    d.UseCheck->SetChecked(true);
    d.CancelButton->Click();
  });
  EXPECT_TRUE(shownAsKept) << "the dialog opens on the list in force";
  EXPECT_EQ(Form1->PairList().pairs, (std::vector<ReplacePair>{{"a", "b"}, {"c", "d"}}));
  EXPECT_FALSE(Form1->PairListInUse());
  EXPECT_TRUE(AllInputsEnabled());
  EXPECT_EQ(Form1->Edit1->Text(), "typed");

  InDialog([](TPairListDialog& d) {  // Esc, as the cancel button
    d.UseCheck->SetChecked(true);
    PressKeys({VK_ESCAPE});
  });
  EXPECT_FALSE(Form1->PairListInUse());
}

TEST_F(PairListWindowTest, TheFieldsShowTheListAndGetTheirTextBack) {
  Form1->Edit1->SetWideText(L"検索 𠮷");
  Form1->Edit2->SetWideText(L"置換");
  UseList(ListOf({{"a", "b"}, {"c", "d"}, {"e", "f"}}, true));
  EXPECT_TRUE(Form1->PairListInUse());
  EXPECT_FALSE(Form1->Edit1->Enabled());
  EXPECT_FALSE(Form1->Edit2->Enabled());
  EXPECT_EQ(Form1->Edit1->Text(), "置換リスト: 3 組");
  EXPECT_EQ(Form1->Edit2->Text(), "");

  // Putting it aside gives the typed text back; a list of no pairs is never in use.
  InDialog([](TPairListDialog& d) {
    d.UseCheck->SetChecked(false);
    d.OKButton->Click();
  });
  EXPECT_FALSE(Form1->PairListInUse());
  EXPECT_TRUE(Form1->Edit1->Enabled() && Form1->Edit2->Enabled());
  EXPECT_EQ(Form1->Edit1->WideText(), L"検索 𠮷");
  EXPECT_EQ(Form1->Edit2->WideText(), L"置換");
  UseList(ListOf({}, true));
  EXPECT_FALSE(Form1->PairListInUse());
  EXPECT_TRUE(Form1->Edit1->Enabled());
}

TEST_F(PairListWindowTest, TheRunAppliesTheListAndTheFieldsStayDisabled) {
  guitest::TempFolder folder;
  const std::string before = Sjis("AとBを入れ替え、表ソ\\は\nそのまま。ｱA\r\n");
  const std::string path = folder.Write("swap.txt", before);
  Form1->ListBox1->Items->Add(path);
  Form1->Edit1->SetText("A");
  Form1->Edit2->SetText("never");  // the typed pair is not applied
  const std::vector<ReplacePair> pairs = {{"A", "B"}, {"B", "A"}, {"表ソ\\", "\\ソ"}, {"\n", "\t"}};
  UseList(ListOf(pairs, true));

  RunObserver observer;
  PressKeys({VK_F3});
  const std::string after = guitest::ReadFileBytes(path);
  std::vector<ReplacePair> shiftJisPairs;
  for (const ReplacePair& p : pairs) shiftJisPairs.push_back({Sjis(p.search), Sjis(p.replacement)});
  EXPECT_EQ(after, ReferenceFileAfterList(before, shiftJisPairs));
  EXPECT_EQ(after, Sjis("BとAを入れ替え、\\ソは\tそのまま。ｱB\t")) << "the last LF too";
  ASSERT_FALSE(observer.steps.empty());
  EXPECT_FALSE(Form1->Edit1->Enabled()) << "still in use after the run";
  EXPECT_FALSE(Form1->Edit2->Enabled());
  EXPECT_TRUE(Form1->Button3->Enabled() && Form1->ListBox1->Enabled() && Form1->Edit3->Enabled());
  ASSERT_TRUE(Form1->Undo1->Enabled());
  Form1->Undo1Click(Form1->Undo1);  // the box asking first is answered yes
  EXPECT_EQ(guitest::ReadFileBytes(path), before) << "the undo takes the list's run back";

  // Ctrl+D while the list is in use empties the kept strings, not the note.
  Form1->ListBox1->SetFocus();
  PressKeys({VK_CONTROL, 'D'});
  EXPECT_EQ(Form1->Edit1->Text(), "置換リスト: 4 組");
  InDialog([](TPairListDialog& d) {
    d.UseCheck->SetChecked(false);
    d.OKButton->Click();
  });
  EXPECT_EQ(Form1->Edit1->Text(), "");
  EXPECT_EQ(Form1->Edit2->Text(), "");
}

TEST_F(PairListWindowTest, ThePreviewCountsEachPairForTheFileAndTheList) {
  guitest::TempFolder folder;
  const std::string one = folder.Write("one.txt", "A B A\r\n");
  const std::string two = folder.Write("two.txt", "B C\r\n");
  const std::string three = folder.Write("three.txt", "none\r\n");
  for (const std::string& p : {one, two, three}) Form1->ListBox1->Items->Add(p);
  UseList(ListOf({{"A", "B"}, {"B", "A"}, {"C", "\\"}}, true));

  Rows2 files, first, second, lines;
  bool pairViewAtStart = false;
  WhenShown<TPreviewDialog> shown([&](TPreviewDialog& dialog) {
    pairViewAtStart = dialog.PairView != nullptr;
    if (!dialog.PairView) return PressKeys({VK_ESCAPE});
    files = Rows(*dialog.FileView, 2);
    lines = Rows(*dialog.LineView, 3);
    first = Rows(*dialog.PairView, 4);
    dialog.FileView->SetItemIndex(1);
    second = Rows(*dialog.PairView, 4);
    PressKeys({VK_ESCAPE});
  });
  PressKeys({VK_SHIFT, VK_F3});
  ASSERT_TRUE(shown.Came());
  ASSERT_TRUE(pairViewAtStart) << "no per-pair view with a list";
  EXPECT_EQ(files[0][1], "3");
  EXPECT_EQ(files[1][1], "2");
  EXPECT_EQ(lines, (Rows2{{"1", "【A】 【B】 【A】", "【B】 【A】 【B】"}}));
  EXPECT_EQ(first, (Rows2{{"A", "B", "2", "2"}, {"B", "A", "1", "2"}, {"C", "\\\\", "0", "1"}}));
  EXPECT_EQ(second, (Rows2{{"A", "B", "0", "2"}, {"B", "A", "1", "2"}, {"C", "\\\\", "1", "1"}}));
  EXPECT_EQ(guitest::ReadFileBytes(one), "A B A\r\n") << "the preview writes nothing";
}

// A list holding characters Shift-JIS lacks (𠮷 -> 😀 and an LF, ① -> Ⅱ,
// zz -> 😀) in auto mode: the preview shows its pairs in their characters;
// the run replaces every pair in the UTF-8 file; in a Shift-JIS file the
// pair whose search it cannot hold (𠮷) is left out and the others apply,
// and the Shift-JIS file where zz (whose 😀 it cannot hold) matches is left
// as it was, named in the closing box; the undo gives the bytes back. With
// シフト JIS chosen the list is refused by its line, as a typed pair is, and
// nothing runs.
TEST_F(PairListWindowTest, AListBeyondShiftJisRunsOnAUtf8FileAndLeavesShiftJis) {
  guitest::TempFolder folder;
  const std::string utf8Before = "ab 𠮷①\r\n", sjisBefore = Sjis("ab ①\r\n"), zzBefore = Sjis("zz ①\r\n");
  const std::string utf8 = folder.Write("u.txt", utf8Before), sjis = folder.Write("s.txt", sjisBefore);
  const std::string zz = folder.Write("t.txt", zzBefore);
  Form1->ListBox1->Items->Add(utf8);
  Form1->ListBox1->Items->Add(sjis);
  Form1->ListBox1->Items->Add(zz);
  UseList(ListOf({{"𠮷", "😀\n"}, {"①", "Ⅱ"}, {"zz", "😀"}}, true));

  Rows2 pairRows, fileRows;
  WhenShown<TPreviewDialog> shown([&](TPreviewDialog& dialog) {
    fileRows = Rows(*dialog.FileView, 3);
    if (dialog.PairView) pairRows = Rows(*dialog.PairView, 4);
    PressKeys({VK_ESCAPE});
  });
  PressKeys({VK_SHIFT, VK_F3});
  ASSERT_TRUE(shown.Came());
  EXPECT_EQ(pairRows, (Rows2{{"𠮷", "😀\\n", "1", "1"}, {"①", "Ⅱ", "1", "2"}, {"zz", "😀", "0", "0"}}));
  ASSERT_EQ(fileRows.size(), 3u);
  EXPECT_EQ(fileRows[1][2], "変更: 置換");
  EXPECT_EQ(fileRows[2][2], "変更しません（「😀」を シフト JIS で表せません）");

  RunObserver observer;
  PressKeys({VK_F3});
  EXPECT_EQ(guitest::ReadFileBytes(utf8), "ab 😀\r\nⅡ\r\n");
  EXPECT_EQ(guitest::ReadFileBytes(sjis), Sjis("ab Ⅱ\r\n")) << "the pairs Shift-JIS holds apply";
  EXPECT_EQ(guitest::ReadFileBytes(zz), zzBefore) << "left exactly as it was";
  ASSERT_EQ(recorder.messageDialogs.size(), 1u);
  const std::string box = LastBoxText(recorder);
  EXPECT_NE(box.find("\n" + zz), std::string::npos) << box;
  EXPECT_EQ(box.find(utf8), std::string::npos) << box;
  EXPECT_EQ(box.find(sjis), std::string::npos) << box;
  ASSERT_TRUE(Form1->Undo1->Enabled());
  Form1->Undo1Click(Form1->Undo1);
  EXPECT_EQ(guitest::ReadFileBytes(utf8), utf8Before) << "the undo gives the bytes back";
  EXPECT_EQ(guitest::ReadFileBytes(sjis), sjisBefore);

  recorder.messageDialogs.clear();
  SendMessageW(Form1->Handle(), WM_COMMAND, MAKEWPARAM(Form1->EncodingSjis1->Command(), 0), 0);
  PressKeys({VK_F3});
  EXPECT_EQ(LastBoxText(recorder), "置換リストの 1 行目に、シフトJISで表せない文字があります。\n置換は行いませんでした。");
  EXPECT_EQ(guitest::ReadFileBytes(utf8), utf8Before) << "nothing ran";
  EXPECT_EQ(guitest::ReadFileBytes(sjis), sjisBefore);
}

// Without a list the preview is as it always was: no per-pair view.
TEST_F(PairListWindowTest, WithoutAListThePreviewHasNoPairView) {
  guitest::TempFolder folder;
  Form1->ListBox1->Items->Add(folder.Write("a.txt", "A\r\n"));
  UseList(ListOf({{"A", "B"}, {"B", "A"}}, false));
  Form1->Edit1->SetText("A");
  bool pairView = true;
  WhenShown<TPreviewDialog> shown([&](TPreviewDialog& dialog) {
    pairView = dialog.PairView != nullptr;
    PressKeys({VK_ESCAPE});
  });
  PressKeys({VK_SHIFT, VK_F3});
  ASSERT_TRUE(shown.Came());
  EXPECT_FALSE(pairView);
}

// Starts anew (a new main window reading the same settings file), as the
// program does at its next start.
using RememberedListTest = RestartingWindowTest<PairListWindowTest>;

TEST_F(RememberedListTest, TheListInUseComesBackAtTheNextStart) {
  EXPECT_EQ(TForm1::SettingsPath(), SettingsFile());
  // A setting of some other feature, which the list's keys leave alone.
  CreateDirectoryW(Widen(profile.Path() + "\\Solmina").c_str(), nullptr);
  profile.Write("Solmina\\settings.ini", "other.key=値\r\n");
  const std::vector<ReplacePair> pairs = {{"旧社名", "新社名"}, {"a\tb", "c\nd"}, {"#x", "\\"}, {"𠮷", "😀"}};
  UseList(ListOf(pairs, true));
  const std::string stored = guitest::ReadFileBytes(SettingsFile());
  EXPECT_NE(stored.find("pairs.1=旧社名\t新社名\r\n"), std::string::npos) << stored;
  EXPECT_NE(stored.find("other.key=値\r\n"), std::string::npos) << stored;
  EXPECT_NE(stored.find("pairs.4=𠮷\t😀\r\n"), std::string::npos) << stored;

  Restart();
  EXPECT_EQ(Form1->PairList().pairs, pairs);
  EXPECT_TRUE(Form1->PairListInUse());
  EXPECT_EQ(Form1->Edit1->Text(), "置換リスト: 4 組");
  EXPECT_FALSE(Form1->Edit1->Enabled());

  // Put aside, it comes back as a list not in use.
  InDialog([](TPairListDialog& d) {
    d.UseCheck->SetChecked(false);
    d.OKButton->Click();
  });
  Restart();
  EXPECT_EQ(Form1->PairList().pairs, pairs);
  EXPECT_FALSE(Form1->PairListInUse());
  EXPECT_TRUE(AllInputsEnabled());
  EXPECT_EQ(Form1->Edit1->Text(), "");
}

TEST_F(RememberedListTest, ABadOrUnreadableSettingsFileLeavesTheDefaults) {
  guitest::TempFolder unused;
  CreateDirectoryW(Widen(profile.Path() + "\\Solmina").c_str(), nullptr);
  const std::vector<std::string> bad = {
      std::string("\xFF\xFE\0\0garbage\x80\r\n", 14),
      "pairs.use=1\r\npairs.count=2\r\npairs.1=a\tb\r\npairs.2=a\tc\r\n",  // a repeated search
      "pairs.use=1\r\npairs.count=3\r\npairs.1=a\tb\r\n",                   // pairs missing
  };
  for (const std::string& bytes : bad) {
    HANDLE h = CreateFileW(Widen(SettingsFile()).c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
    DWORD written = 0;
    WriteFile(h, bytes.data(), static_cast<DWORD>(bytes.size()), &written, nullptr);
    CloseHandle(h);
    Restart();
    EXPECT_FALSE(Form1->PairListInUse());
    EXPECT_TRUE(Form1->PairList().pairs.empty());
    EXPECT_TRUE(AllInputsEnabled());
  }
  EXPECT_TRUE(recorder.messageDialogs.empty());
}

// A folder where the file should be: nothing is read, nothing can be
// written, and the program goes on without a word, the list in force.
TEST_F(RememberedListTest, ASettingsFileThatCannotBeWrittenStopsNothing) {
  CreateDirectoryW(Widen(profile.Path() + "\\Solmina").c_str(), nullptr);
  CreateDirectoryW(Widen(SettingsFile()).c_str(), nullptr);
  Restart();
  EXPECT_FALSE(Form1->PairListInUse());
  UseList(ListOf({{"a", "b"}, {"b", "a"}}, true));
  EXPECT_TRUE(Form1->PairListInUse());
  EXPECT_EQ(Form1->Edit1->Text(), "置換リスト: 2 組");
  EXPECT_TRUE(recorder.messageDialogs.empty()) << "a failed save is silent";
  EXPECT_EQ(GetFileAttributesW(Widen(SettingsFile()).c_str()) & FILE_ATTRIBUTE_DIRECTORY,
            static_cast<DWORD>(FILE_ATTRIBUTE_DIRECTORY));
  Restart();
  EXPECT_FALSE(Form1->PairListInUse());
}

// The real call names the user's roaming application-data folder (asked
// here the older way), which exists: the settings file goes below it.
TEST(SettingsPlace, TheRealFolderIsTheRoamingApplicationData) {
  RestoreSystemCalls();
  const std::string folder = Outside().appDataFolder();
  wchar_t expected[MAX_PATH] = {};
  ASSERT_EQ(SHGetFolderPathW(nullptr, CSIDL_APPDATA, nullptr, 0, expected), S_OK);
  EXPECT_EQ(folder, fileio::PathFromWide(expected));
  EXPECT_NE(GetFileAttributesW(fileio::SystemPath(folder).c_str()), INVALID_FILE_ATTRIBUTES);
  Outside().appDataFolder = [] { return std::string(); };
  EXPECT_EQ(TForm1::SettingsPath(), "") << "no folder, no settings file";
  RestoreSystemCalls();
}
