// The settings menu as its users meet it: 設定(S) between 編集 and ﾍﾙﾌﾟ,
// 文字コード (three radio items, 自動判定 checked by default), 改行コードを保持
// and 更新日時を保持. The run, the preview and the undo use the choices:
// every file of a mixed list gets the core's own result for the choice,
// byte for byte, and its bytes back at the undo; the preview shows each
// file's encoding; a Shift-JIS file that cannot take the pair is named,
// never written with a '?'. The choices are remembered across starts, and
// a settings file that cannot be read or written stops nothing.
#include <memory>

#include "app/BackupDialog.h"
#include "app/PreviewDialog.h"
#include "app/RunResultsWindow.h"
#include "replace/ReplaceRun.h"
#include "textfile/FileSystem.h"
#include "tests/gui/MainWindowFixture.h"
#include "tests/gui/RunObserver.h"
#include "tests/gui/WhenShown.h"

using guitest::PressKeys;

namespace {


HMENU SettingMenu() { return GetSubMenu(GetMenu(Form1->Handle()), 2); }

// The checks of 自動判定, シフト JIS, UTF-8, 改行コードを保持, 更新日時を保持, as drawn.
std::vector<bool> Checks() {
  HMENU encoding = GetSubMenu(SettingMenu(), 0);
  std::vector<bool> checks;
  for (int i = 0; i < 3; ++i) checks.push_back(guitest::MenuEntryAt(encoding, i).checked);
  for (int i = 1; i < 3; ++i) checks.push_back(guitest::MenuEntryAt(SettingMenu(), i).checked);
  return checks;
}

// The item chosen, as the menu bar sends it.
void Choose(TMenuItem* item) {
  SendMessageW(Form1->Handle(), WM_COMMAND, MAKEWPARAM(item->Command(), 0), 0);
}

std::string Utf16Le(const std::string& utf8) {
  const std::wstring wide = Widen(utf8);
  std::string bytes = "\xFF\xFE";
  for (wchar_t c : wide) {
    bytes += static_cast<char>(c & 0xFF);
    bytes += static_cast<char>(c >> 8);
  }
  return bytes;
}

// The four kinds of file of a mixed list (name, bytes), each holding the
// search 旧社名, with line ends of every kind.
std::vector<std::pair<std::string, std::string>> MixedFiles() {
  return {
      {"sjis.txt", Sjis("旧社名の表示\r\nソ旧社名\nend")},
      {"utf8.txt", "旧社名です\nあa\r\n"},
      {"bom.txt", "\xEF\xBB\xBF" "旧社名\r\n表\\x\n"},
      {"utf16.txt", Utf16Le("旧社名\r\nあ\n")},
  };
}

class VectorFileList : public FileList {
 public:
  explicit VectorFileList(std::vector<std::string> paths) : paths_(std::move(paths)) {}
  int Count() const override { return static_cast<int>(paths_.size()); }
  std::string Entry(int index) const override { return paths_[static_cast<std::size_t>(index)]; }

 private:
  std::vector<std::string> paths_;
};

class NoSink : public RunSink {
 public:
  void FileDone(const FileReport&) override {}
  void FileFailed(const RunFailure&) override {}
};

// The core's own run over paths with the options the window was given,
// the pair taken as the window takes it for that choice.
void CoreRun(const std::vector<std::string>& paths, const StoredRunSetting& run, const std::string& search,
             const std::string& replacement) {
  RunOptions options(fileio::SystemFileSystem());
  options.encoding = run.encoding;
  options.keepLineEnds = run.keepLineEnds;
  options.keepModificationTime = run.keepModificationTime;
  NoSink sink;
  const PairSet replacer = run.encoding == EncodingChoice::ShiftJis
                                ? PairSet::FromTyped(Sjis(search), Sjis(replacement))
                                : PairSet::FromTypedUnicode(search, replacement);
  RunReplace(VectorFileList(paths), replacer, sink, options);
}

void StartRun(const std::string& search, const std::string& replacement) {
  Form1->Edit1->SetText(search);
  Form1->Edit2->SetText(replacement);
  SendMessageW(Form1->Button3->Handle(), BM_CLICK, 0, 0);
}

FILETIME LastWrite(const std::string& path) {
  WIN32_FILE_ATTRIBUTE_DATA data{};
  GetFileAttributesExW(Widen(path).c_str(), GetFileExInfoStandard, &data);
  return data.ftLastWriteTime;
}

}  // namespace

using RunSettingTest = MainWindowTest;

TEST_F(RunSettingTest, TheSettingsMenuHoldsTheEncodingsAndTwoChecksAutoByDefault) {
  EXPECT_EQ(guitest::MenuEntryAt(GetMenu(Form1->Handle()), 2).text, "設定(&S)");
  EXPECT_EQ(guitest::MenuEntryAt(GetMenu(Form1->Handle()), 3).text, "ﾍﾙﾌﾟ");
  HMENU encoding = GetSubMenu(SettingMenu(), 0);
  ASSERT_NE(encoding, nullptr);
  ASSERT_EQ(GetMenuItemCount(encoding), 3);
  const char* names[] = {"自動判定(&A)", "シフト JIS(&S)", "UTF-8(&U)"};
  for (int i = 0; i < 3; ++i) {
    EXPECT_EQ(guitest::MenuEntryAt(encoding, i).text, names[i]);
    EXPECT_TRUE(guitest::MenuEntryAt(encoding, i).radio) << names[i];
  }
  EXPECT_FALSE(guitest::MenuEntryAt(SettingMenu(), 1).radio);
  EXPECT_EQ(Checks(), (std::vector<bool>{true, false, false, false, false}));
  EXPECT_EQ(Form1->RunSetting().encoding, EncodingChoice::Auto);

  // Each choice moves the dot; a check item turns on and off again.
  Choose(Form1->EncodingUtf81);
  EXPECT_EQ(Checks(), (std::vector<bool>{false, false, true, false, false}));
  EXPECT_EQ(Form1->RunSetting().encoding, EncodingChoice::Utf8);
  Choose(Form1->EncodingSjis1);
  Choose(Form1->EncodingSjis1);
  EXPECT_EQ(Checks(), (std::vector<bool>{false, true, false, false, false}));
  EXPECT_EQ(Form1->RunSetting().encoding, EncodingChoice::ShiftJis);
  Choose(Form1->KeepLineEnds1);
  Choose(Form1->KeepTime1);
  EXPECT_EQ(Checks(), (std::vector<bool>{false, true, false, true, true}));
  EXPECT_TRUE(Form1->RunSetting().keepLineEnds);
  EXPECT_TRUE(Form1->RunSetting().keepModificationTime);
  Choose(Form1->KeepLineEnds1);
  Choose(Form1->EncodingAuto1);
  EXPECT_EQ(Checks(), (std::vector<bool>{true, false, false, false, true}));
  EXPECT_FALSE(Form1->RunSetting().keepLineEnds);
  EXPECT_TRUE(recorder.messageDialogs.empty());
}

// A run locks the settings menu with the other inputs.
TEST_F(RunSettingTest, ARunLocksTheSettingsMenu) {
  guitest::TempFolder folder;
  Form1->ListBox1->Items->Add(folder.Write("a.txt", "a\r\n"));
  Form1->ListBox1->Items->Add(folder.Write("b.txt", "a\r\n"));
  std::vector<bool> enabled;
  RunObserver observer([&](const RunSnapshot&) { enabled.push_back(Form1->Setting1->Enabled()); });
  StartRun("a", "b");
  ASSERT_FALSE(enabled.empty());
  for (bool e : enabled) EXPECT_FALSE(e);
  EXPECT_TRUE(AllInputsEnabled());
}

// For each choice, each file of a mixed list gets what the core gives it
// with that choice, byte for byte; the undo gives every byte back.
TEST_F(RunSettingTest, AMixedListGetsTheCoresResultForEachChoiceAndTheUndoGivesItBack) {
  struct Case {
    TMenuItem* TForm1::*item;
    EncodingChoice encoding;
  };
  const Case cases[] = {{&TForm1::EncodingAuto1, EncodingChoice::Auto},
                        {&TForm1::EncodingSjis1, EncodingChoice::ShiftJis},
                        {&TForm1::EncodingUtf81, EncodingChoice::Utf8}};
  for (const Case& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.encoding));
    guitest::TempFolder folder, reference;
    std::vector<std::string> paths, expected;
    for (const auto& file : MixedFiles()) {
      paths.push_back(folder.Write(file.first, file.second));
      expected.push_back(reference.Write(file.first, file.second));
    }
    Form1->ListBox1->Items->Clear();
    for (const std::string& p : paths) Form1->ListBox1->Items->Add(p);
    Choose(Form1->*c.item);
    StartRun("旧社名", "新社名\\n");
    StoredRunSetting run;
    run.encoding = c.encoding;
    CoreRun(expected, run, "旧社名", "新社名\\n");
    for (std::size_t i = 0; i < paths.size(); ++i)
      EXPECT_EQ(guitest::ReadFileBytes(paths[i]), guitest::ReadFileBytes(expected[i])) << paths[i];
    if (c.encoding == EncodingChoice::Auto) {
      // What the core gives, spelled out for the files that are not Shift-JIS.
      EXPECT_EQ(guitest::ReadFileBytes(paths[1]), "新社名\r\nです\r\nあa\r\n");
      EXPECT_EQ(guitest::ReadFileBytes(paths[3]), Utf16Le("新社名\r\n\r\nあ\r\n"));
    }
    const auto original = MixedFiles();
    bool someChanged = false;
    for (std::size_t i = 0; i < paths.size(); ++i)
      someChanged = someChanged || guitest::ReadFileBytes(paths[i]) != original[i].second;
    ASSERT_TRUE(someChanged);
    recorder.messageDialogs.clear();
    SendMessageW(Form1->Handle(), WM_COMMAND, MAKEWPARAM(Form1->Undo1->Command(), 0), 0);
    ASSERT_EQ(recorder.messageDialogs.size(), 2u) << "the question and the closing box";
    for (std::size_t i = 0; i < paths.size(); ++i)
      EXPECT_EQ(guitest::ReadFileBytes(paths[i]), original[i].second) << paths[i];
  }
}

// In auto mode the pair may hold any character: a Shift-JIS file that
// cannot take it is left and named, in the preview's row and in the box at
// the end of the run; the others are replaced. With シフト JIS chosen the
// same pair gets the refusal box and nothing runs.
TEST_F(RunSettingTest, APairShiftJisCannotHoldLeavesTheShiftJisFilesNamed) {
  guitest::TempFolder folder;
  std::vector<std::string> paths;
  for (const auto& file : MixedFiles()) paths.push_back(folder.Write(file.first, file.second));
  for (const std::string& p : paths) Form1->ListBox1->Items->Add(p);
  Form1->Edit1->SetText("旧社名");
  Form1->Edit2->SetText("新社名😀");

  std::vector<std::vector<std::string>> rows, utf8Lines, utf16Lines;
  auto lines = [](const TListView& view) {
    std::vector<std::vector<std::string>> cells;
    for (int i = 0; i < view.Count(); ++i) cells.push_back({view.Cell(i, 0), view.Cell(i, 1), view.Cell(i, 2)});
    return cells;
  };
  WhenShown<TPreviewDialog> shown([&](TPreviewDialog& dialog) {
    for (int i = 0; i < dialog.FileView->Count(); ++i)
      rows.push_back({dialog.FileView->Cell(i, 1), dialog.FileView->Cell(i, 2), dialog.FileView->Cell(i, 3)});
    EXPECT_EQ(dialog.FileView->ItemIndex(), 1) << "the first row whose text changes";
    utf8Lines = lines(*dialog.LineView);
    dialog.FileView->SetItemIndex(3);
    utf16Lines = lines(*dialog.LineView);
    dialog.CloseButton->Click();
  });
  PressKeys({VK_SHIFT, VK_F3});
  ASSERT_TRUE(shown.Came());
  ASSERT_EQ(rows.size(), 4u);
  EXPECT_EQ(rows[0], (std::vector<std::string>{"", "変更しません（「😀」を シフト JIS で表せません）", "シフト JIS"}));
  EXPECT_EQ(rows[1][0], "1");
  EXPECT_EQ(rows[1][2], "UTF-8");
  EXPECT_EQ(rows[2][2], "UTF-8 (BOM)");
  EXPECT_EQ(rows[3][2], "UTF-16LE");
  // The changed lines of a UTF-8 and a UTF-16 file, in their characters.
  EXPECT_EQ(utf8Lines, (std::vector<std::vector<std::string>>{{"1", "【旧社名】です", "【新社名😀】です"}}));
  EXPECT_EQ(utf16Lines, (std::vector<std::vector<std::string>>{{"1", "【旧社名】", "【新社名😀】"}}));
  EXPECT_TRUE(recorder.messageDialogs.empty());

  SendMessageW(Form1->Button3->Handle(), BM_CLICK, 0, 0);
  EXPECT_EQ(guitest::ReadFileBytes(paths[0]), MixedFiles()[0].second) << "left exactly as it was";
  EXPECT_EQ(guitest::ReadFileBytes(paths[1]), "新社名😀です\r\nあa\r\n");
  ASSERT_EQ(recorder.messageDialogs.size(), 1u);
  const std::string box = Utf8(recorder.messageDialogs[0].text);
  EXPECT_NE(box.find("1 個のファイルは、文字コードで表せない文字"), std::string::npos) << box;
  EXPECT_NE(box.find("\n" + paths[0]), std::string::npos) << box;
  EXPECT_EQ(box.find(paths[1]), std::string::npos) << box;

  recorder.messageDialogs.clear();
  Choose(Form1->EncodingSjis1);
  const std::string utf8Now = guitest::ReadFileBytes(paths[1]);
  SendMessageW(Form1->Button3->Handle(), BM_CLICK, 0, 0);
  ASSERT_EQ(recorder.messageDialogs.size(), 1u);
  EXPECT_NE(Utf8(recorder.messageDialogs[0].text).find("シフトJISで表せない文字があります"), std::string::npos);
  EXPECT_EQ(guitest::ReadFileBytes(paths[1]), utf8Now) << "nothing ran";
}

// Esc stops a run over a mixed list after the file in hand, whatever its
// encoding: the files before are the core's result, the rest untouched,
// and the undo gives back those it changed.
TEST_F(RunSettingTest, EscStopsAMixedRunAfterTheFileInHand) {
  guitest::TempFolder folder, reference;
  const auto kinds = MixedFiles();
  const int kFiles = 12, kEscAt = 5;
  std::vector<std::string> paths, expected, original;
  for (int i = 0; i < kFiles; ++i) {
    const auto& kind = kinds[static_cast<std::size_t>(i) % kinds.size()];
    const std::string name = std::to_string(i) + kind.first;
    paths.push_back(folder.Write(name, kind.second));
    original.push_back(kind.second);
    Form1->ListBox1->Items->Add(paths.back());
    if (i < kEscAt + 1) expected.push_back(reference.Write(name, kind.second));
  }
  RunObserver observer([](const RunSnapshot& s) {
    if (s.position == kEscAt) PostMessageW(GetFocus() ? GetFocus() : Form1->Handle(), WM_KEYDOWN, VK_ESCAPE, 1);
  });
  StartRun("旧社名", "新社名");
  CoreRun(expected, StoredRunSetting(), "旧社名", "新社名");
  int replaced = 0;
  for (int i = 0; i < kFiles; ++i) {
    const std::string bytes = guitest::ReadFileBytes(paths[static_cast<std::size_t>(i)]);
    if (bytes != original[static_cast<std::size_t>(i)]) {
      ++replaced;
      ASSERT_LT(static_cast<std::size_t>(i), expected.size()) << "file " << i << " was touched";
      EXPECT_EQ(bytes, guitest::ReadFileBytes(expected[static_cast<std::size_t>(i)])) << i;
    }
  }
  EXPECT_GE(replaced, kEscAt);
  EXPECT_LT(replaced, kFiles);
  ASSERT_EQ(recorder.messageDialogs.size(), 1u);
  EXPECT_EQ(Utf8(recorder.messageDialogs[0].text).rfind("中止しました", 0), 0u);
  recorder.messageDialogs.clear();
  SendMessageW(Form1->Handle(), WM_COMMAND, MAKEWPARAM(Form1->Undo1->Command(), 0), 0);
  for (int i = 0; i < kFiles; ++i)
    EXPECT_EQ(guitest::ReadFileBytes(paths[static_cast<std::size_t>(i)]), original[static_cast<std::size_t>(i)]) << i;
}

// 改行コードを保持 and 更新日時を保持, chosen in the menu, reach the run: only
// the matched text changes, and the file keeps its last-write time.
TEST_F(RunSettingTest, KeepLineEndsAndKeepDateFromTheMenu) {
  guitest::TempFolder folder, reference;
  const std::string path = folder.Write("mixed.txt", Sjis("a旧社名\nb\r\nc\rd\x1A tail"));
  const std::string expected = reference.Write("mixed.txt", Sjis("a旧社名\nb\r\nc\rd\x1A tail"));
  Form1->ListBox1->Items->Add(path);
  const FILETIME old = guitest::SetWriteTimeLongAgo(path);
  StartRun("旧社名", "新社名");
  CoreRun({expected}, StoredRunSetting(), "旧社名", "新社名");
  ASSERT_EQ(guitest::ReadFileBytes(path), guitest::ReadFileBytes(expected)) << "by default the text rules apply";
  ASSERT_EQ(guitest::ReadFileBytes(path).find('\x1A'), std::string::npos);
  const FILETIME moved = LastWrite(path);
  EXPECT_NE(CompareFileTime(&moved, &old), 0) << "by default the date is today's";

  folder.Write("mixed.txt", Sjis("a旧社名\nb\r\nc\rd\x1A tail"));
  guitest::SetWriteTimeLongAgo(path);
  Choose(Form1->KeepLineEnds1);
  Choose(Form1->KeepTime1);
  StartRun("旧社名", "新社名");
  EXPECT_EQ(guitest::ReadFileBytes(path), Sjis("a新社名\nb\r\nc\rd\x1A tail"));
  const FILETIME kept = LastWrite(path);
  EXPECT_EQ(CompareFileTime(&kept, &old), 0);
  EXPECT_TRUE(recorder.messageDialogs.empty());
}

// Starts anew (a new main window reading the same settings file), as the
// program does at its next start.
class RememberedRunSettingTest : public RestartingWindowTest<MainWindowTest> {
 protected:
  void WriteSettings(const std::string& bytes) {
    CreateDirectoryW(Widen(profile.Path() + "\\Solmina").c_str(), nullptr);
    profile.Write("Solmina\\settings.ini", bytes);
  }
};

TEST_F(RememberedRunSettingTest, TheChoicesComeBackAtTheNextStart) {
  WriteSettings("other.key=値\r\n");
  Restart();
  Choose(Form1->EncodingUtf81);
  Choose(Form1->KeepTime1);
  const std::string stored = guitest::ReadFileBytes(SettingsFile());
  EXPECT_NE(stored.find("encoding=utf-8\r\n"), std::string::npos) << stored;
  EXPECT_NE(stored.find("keepModificationTime=1\r\n"), std::string::npos) << stored;
  EXPECT_NE(stored.find("other.key=値\r\n"), std::string::npos) << stored;
  Restart();
  EXPECT_EQ(Checks(), (std::vector<bool>{false, false, true, false, true}));
  EXPECT_EQ(Form1->RunSetting().encoding, EncodingChoice::Utf8);
  EXPECT_TRUE(Form1->RunSetting().keepModificationTime);
  Choose(Form1->EncodingSjis1);
  Choose(Form1->KeepLineEnds1);
  Choose(Form1->KeepTime1);
  Restart();
  EXPECT_EQ(Checks(), (std::vector<bool>{false, true, false, true, false}));
}

TEST_F(RememberedRunSettingTest, BadValuesGiveTheirDefaults) {
  WriteSettings("encoding=UTF8\r\nkeepLineEnds=1\r\nkeepModificationTime=yes\r\n");
  Restart();
  EXPECT_EQ(Checks(), (std::vector<bool>{true, false, false, true, false}));
  WriteSettings(std::string("\xFF\xFE\0\0garbage\x80\r\n", 14));
  Restart();
  EXPECT_EQ(Checks(), (std::vector<bool>{true, false, false, false, false}));
  EXPECT_TRUE(recorder.messageDialogs.empty());
}

// A folder where the file should be: nothing is read, nothing can be
// written, and the program goes on without a word, the choice in force.
TEST_F(RememberedRunSettingTest, ASettingsFileThatCannotBeWrittenStopsNothing) {
  CreateDirectoryW(Widen(profile.Path() + "\\Solmina").c_str(), nullptr);
  CreateDirectoryW(Widen(SettingsFile()).c_str(), nullptr);
  Restart();
  EXPECT_EQ(Checks(), (std::vector<bool>{true, false, false, false, false}));
  Choose(Form1->EncodingSjis1);
  Choose(Form1->KeepLineEnds1);
  EXPECT_EQ(Checks(), (std::vector<bool>{false, true, false, true, false}));
  EXPECT_EQ(Form1->RunSetting().encoding, EncodingChoice::ShiftJis);
  EXPECT_TRUE(recorder.messageDialogs.empty()) << "a failed save is silent";
  Restart();
  EXPECT_EQ(Checks(), (std::vector<bool>{true, false, false, false, false}));
}

// エラーのファイルを飛ばして続ける: off by default, the run stops at a held
// file with the specified box; on, it goes past it with no box, every other
// file is rewritten, and the results come by themselves with the failure
// among them. The preview then says the run goes on.
TEST_F(RunSettingTest, KeepGoingReportsAFailedFileInTheResultsAndGoesOn) {
  EXPECT_EQ(guitest::MenuEntryAt(SettingMenu(), 3).text, "エラーのファイルを飛ばして続ける(&K)");
  EXPECT_FALSE(guitest::MenuEntryAt(SettingMenu(), 3).checked);
  guitest::TempFolder folder;
  const std::string a = folder.Write("a.txt", "a\r\n");
  const std::string held = folder.Write("held.txt", "a\r\n");
  const std::string b = folder.Write("b.txt", "a\r\n");
  for (const std::string& p : {a, held, b}) Form1->ListBox1->Items->Add(p);
  Form1->Edit1->SetText("a");
  Form1->Edit2->SetText("x");
  const HANDLE holder = CreateFileW(Widen(held).c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
  ASSERT_NE(holder, INVALID_HANDLE_VALUE);
  Form1->Button3->Click();
  EXPECT_EQ(recorder.messageDialogs.size(), 1u) << "the specified box, and the stop";
  EXPECT_EQ(guitest::ReadFileBytes(b), "a\r\n");

  Choose(Form1->KeepGoing1);
  EXPECT_TRUE(guitest::MenuEntryAt(SettingMenu(), 3).checked);
  EXPECT_TRUE(Form1->RunSetting().keepGoing);
  folder.Write("a.txt", "a\r\n");
  std::string summary;
  WhenShown<TPreviewDialog> preview([&](TPreviewDialog& dialog) {
    summary = dialog.SummaryLabel->Caption();
    dialog.Close();
  });
  Form1->Preview1->Click();
  ASSERT_TRUE(preview.Came());
  EXPECT_EQ(summary, "ファイル 3　変更されるファイル 2　置換 2 件　開けないファイル 1（飛ばして続けます）");
  recorder.messageDialogs.clear();
  Form1->Button3->Click();
  CloseHandle(holder);
  EXPECT_TRUE(recorder.messageDialogs.empty()) << "no box for each failure";
  EXPECT_EQ(guitest::ReadFileBytes(a), "x\r\n");
  EXPECT_EQ(guitest::ReadFileBytes(held), "a\r\n");
  EXPECT_EQ(guitest::ReadFileBytes(b), "x\r\n") << "the run went on";
  ASSERT_NE(Form1->ResultsWindow(), nullptr);
  EXPECT_TRUE(IsWindowVisible(Form1->ResultsWindow()->Handle())) << "the failure is in the results";
  const std::vector<std::vector<std::string>> rows = guitest::Rows(*Form1->ResultsWindow()->EntryView, 2);
  ASSERT_EQ(rows.size(), 3u);
  EXPECT_EQ(rows[1][1].rfind("エラー: 書き込めません", 0), 0u) << rows[1][1];
  EXPECT_EQ(rows[2][1], "置換 1 件");
  EXPECT_NE(guitest::WindowText(Form1->ResultLabel1->Handle()).find("エラーを飛ばして続ける"), std::string::npos);
}

// バックアップを作成...: the dialog sets backups on with a suffix (an empty
// one is refused, as -b refuses it); a run then keeps each changed file's
// old bytes beside it, and the next run's backup takes the place of the
// older one; a file that does not change gets none; off again, none.
TEST_F(RunSettingTest, BackupsKeepTheOldBytesBesideEachChangedFile) {
  EXPECT_EQ(guitest::MenuEntryAt(SettingMenu(), 4).text, "バックアップを作成(&B)...");
  guitest::TempFolder folder;
  const std::string a = folder.Write("a.txt", "a1\r\n");
  const std::string same = folder.Write("same.txt", "none\r\n");
  Form1->ListBox1->Items->Add(a);
  Form1->ListBox1->Items->Add(same);
  std::string shownSuffix;
  bool stayedOnEmpty = false;
  WhenShown<TBackupDialog> dialog([&](TBackupDialog& d) {
    shownSuffix = d.Suffix();
    EXPECT_FALSE(d.BackupCheck->Checked()) << "off by default";
    d.BackupCheck->SetChecked(true);
    d.SuffixEdit->SetText("");
    d.OKButton->Click();
    stayedOnEmpty = IsWindowVisible(d.Handle()) && d.ModalResult() == mrNone;
    d.SuffixEdit->SetText(".orig");
    d.OKButton->Click();
  });
  Choose(Form1->Backup1);
  ASSERT_TRUE(dialog.Came());
  EXPECT_EQ(shownSuffix, ".bak");
  EXPECT_TRUE(stayedOnEmpty) << "an empty suffix is refused";
  ASSERT_FALSE(recorder.messageDialogs.empty());
  EXPECT_EQ(Utf8(recorder.messageDialogs.back().text), "ファイル名に付ける文字列を指定してください（例: .bak）。");
  EXPECT_TRUE(Form1->RunSetting().backup);
  EXPECT_EQ(Form1->RunSetting().backupSuffix, ".orig");
  EXPECT_TRUE(guitest::MenuEntryAt(SettingMenu(), 4).checked);

  Form1->Edit1->SetText("1");
  Form1->Edit2->SetText("2");
  Form1->Button3->Click();
  EXPECT_EQ(guitest::ReadFileBytes(a), "a2\r\n");
  EXPECT_EQ(guitest::ReadFileBytes(a + ".orig"), "a1\r\n") << "the old bytes beside the file";
  EXPECT_EQ(GetFileAttributesW(Widen(same + ".orig").c_str()), INVALID_FILE_ATTRIBUTES) << "no change, no backup";
  Form1->Edit1->SetText("2");
  Form1->Edit2->SetText("3");
  Form1->Button3->Click();
  EXPECT_EQ(guitest::ReadFileBytes(a + ".orig"), "a2\r\n") << "the last run's old bytes";
  // The undo puts back what the last run changed; the backup stays as it is.
  Form1->Undo1Click(Form1->Undo1);
  EXPECT_EQ(guitest::ReadFileBytes(a), "a2\r\n");
  EXPECT_EQ(guitest::ReadFileBytes(a + ".orig"), "a2\r\n");

  WhenShown<TBackupDialog> off([](TBackupDialog& d) {
    d.BackupCheck->SetChecked(false);
    d.OKButton->Click();
  });
  Choose(Form1->Backup1);
  ASSERT_TRUE(off.Came());
  EXPECT_FALSE(Form1->RunSetting().backup);
  EXPECT_EQ(Form1->RunSetting().backupSuffix, ".orig") << "the suffix is kept for the next time";
  DeleteFileW(Widen(a + ".orig").c_str());
  Form1->Button3->Click();
  EXPECT_EQ(GetFileAttributesW(Widen(a + ".orig").c_str()), INVALID_FILE_ATTRIBUTES);
}

// The history of the two fields: each run (and preview) puts the typed
// texts first, each once; the fields offer them, newest first, through
// their autocomplete; they come back at the next start from the settings
// file; 入力履歴を消去 clears them, there too.
using HistoryTest = RestartingWindowTest<MainWindowTest>;

TEST_F(HistoryTest, TheTypedTextsAreOfferedAgainAfterARestartUntilCleared) {
  EXPECT_EQ(guitest::MenuEntryAt(SettingMenu(), 5).text, "入力履歴を消去(&H)");
  guitest::TempFolder folder;
  Form1->ListBox1->Items->Add(folder.Write("a.txt", "x\r\n"));
  const std::pair<const char*, const char*> typed[] = {{"旧社名", "新社名"}, {"株式会社", "(株)"}, {"旧社名", "NEW"}};
  for (const auto& [search, replacement] : typed) {
    Form1->Edit1->SetText(search);
    Form1->Edit2->SetText(replacement);
    Form1->Button3->Click();
  }
  Form1->Edit1->SetText("😀 only previewed");
  WhenShown<TPreviewDialog> preview([](TPreviewDialog& dialog) { dialog.Close(); });
  Form1->Preview1->Click();
  ASSERT_TRUE(preview.Came());
  const std::vector<std::string> searches = {"😀 only previewed", "旧社名", "株式会社"};
  const std::vector<std::string> replacements = {"NEW", "(株)", "新社名"};
  EXPECT_EQ(Form1->Edit1->Suggestions(), searches) << "newest first, each once";
  EXPECT_EQ(Form1->Edit2->Suggestions(), replacements);

  Restart();
  EXPECT_EQ(Form1->Edit1->Suggestions(), searches) << "after a restart";
  EXPECT_EQ(Form1->Edit2->Suggestions(), replacements);
  EXPECT_NE(guitest::ReadFileBytes(SettingsFile()).find("history.search.2=旧社名"), std::string::npos);

  Choose(Form1->ClearHistory1);
  EXPECT_TRUE(Form1->Edit1->Suggestions().empty());
  EXPECT_TRUE(Form1->Edit2->Suggestions().empty());
  Restart();
  EXPECT_TRUE(Form1->Edit1->Suggestions().empty()) << "cleared in the file too";
  EXPECT_EQ(guitest::ReadFileBytes(SettingsFile()).find("history."), std::string::npos);
}

namespace {

// 設定 > 正規表現: off by default and below the other items; on, the line
// at the bar's place says so before any run, the preview and the run take
// the search as a pattern in each file's own encoding (a Shift-JIS file's
// 表 untouched by \\), the undo gives the bytes back; a bad pattern or a
// group the pattern lacks gets a box and touches nothing; the list is
// refused in this mode; the choice comes back at the next start.
TEST_F(RememberedRunSettingTest, RegularExpressionsFromTheSettingsMenu) {
  Restart();
  const int items = GetMenuItemCount(SettingMenu());
  ASSERT_GT(items, 0);
  EXPECT_EQ(guitest::MenuEntryAt(SettingMenu(), items - 1).text, "正規表現(&R)") << "the last item";
  EXPECT_FALSE(guitest::MenuEntryAt(SettingMenu(), items - 1).checked);
  EXPECT_FALSE(Form1->ResultLabel1->Visible());

  Choose(Form1->Regex1);
  EXPECT_TRUE(guitest::MenuEntryAt(SettingMenu(), items - 1).checked);
  EXPECT_TRUE(Form1->ResultLabel1->Visible());
  EXPECT_NE(Form1->ResultLabel1->Caption().find("正規表現"), std::string::npos) << Form1->ResultLabel1->Caption();
  EXPECT_NE(guitest::ReadFileBytes(SettingsFile()).find("regex=1\r\n"), std::string::npos);

  guitest::TempFolder folder;
  const std::string sjisBefore = Sjis("表\\ 2026/01/04\r\n"), utf8Before = "日付 2025/12/31\r\n";
  const std::string sjis = folder.Write("s.txt", sjisBefore), utf8 = folder.Write("u.txt", utf8Before);
  Form1->ListBox1->Items->Add(sjis);
  Form1->ListBox1->Items->Add(utf8);
  Form1->Edit1->SetText("(\\d{4})/(\\d{2})/(\\d{2})");
  Form1->Edit2->SetText("$1-$2-$3");

  std::vector<std::string> counts;
  WhenShown<TPreviewDialog> shown([&](TPreviewDialog& dialog) {
    for (int i = 0; i < dialog.FileView->Count(); ++i) counts.push_back(dialog.FileView->Cell(i, 1));
    dialog.CloseButton->Click();
  });
  PressKeys({VK_SHIFT, VK_F3});
  ASSERT_TRUE(shown.Came());
  EXPECT_EQ(counts, (std::vector<std::string>{"1", "1"}));
  EXPECT_EQ(guitest::ReadFileBytes(sjis), sjisBefore) << "the preview writes nothing";

  RunObserver observer;
  SendMessageW(Form1->Button3->Handle(), BM_CLICK, 0, 0);
  EXPECT_EQ(guitest::ReadFileBytes(sjis), Sjis("表\\ 2026-01-04\r\n"));
  EXPECT_EQ(guitest::ReadFileBytes(utf8), "日付 2025-12-31\r\n");
  EXPECT_NE(Form1->ResultLabel1->Caption().find("置換 2 件"), std::string::npos) << Form1->ResultLabel1->Caption();
  Form1->Undo1Click(Form1->Undo1);
  EXPECT_EQ(guitest::ReadFileBytes(sjis), sjisBefore);
  EXPECT_EQ(guitest::ReadFileBytes(utf8), utf8Before);

  // \\ in the pattern is a backslash: the one typed after 表 is matched,
  // the 5C that is 表's second byte never.
  Form1->Edit1->SetText("\\\\");
  Form1->Edit2->SetText("/");
  SendMessageW(Form1->Button3->Handle(), BM_CLICK, 0, 0);
  EXPECT_EQ(guitest::ReadFileBytes(sjis), Sjis("表/ 2026/01/04\r\n"));

  const struct {
    const char* search;
    const char* replacement;
    const char* box;
  } refused[] = {
      {"(a", "x", "検索文字列の正規表現が正しくありません（"},
      {"(a)", "$2", "置換文字列の $2 に当たるグループが、検索文字列の正規表現にありません"},
  };
  for (const auto& c : refused) {
    recorder.messageDialogs.clear();
    const std::string now = guitest::ReadFileBytes(sjis);
    Form1->Edit1->SetText(c.search);
    Form1->Edit2->SetText(c.replacement);
    SendMessageW(Form1->Button3->Handle(), BM_CLICK, 0, 0);
    ASSERT_EQ(recorder.messageDialogs.size(), 1u) << c.search;
    EXPECT_NE(Utf8(recorder.messageDialogs[0].text).find(c.box), std::string::npos)
        << Utf8(recorder.messageDialogs[0].text);
    EXPECT_EQ(guitest::ReadFileBytes(sjis), now) << "nothing ran";
  }

  Restart();
  EXPECT_TRUE(Form1->RunSetting().regex) << "remembered";
  EXPECT_TRUE(Form1->ResultLabel1->Visible());
  Choose(Form1->Regex1);
  EXPECT_FALSE(Form1->ResultLabel1->Visible()) << "off, and no run yet";
}

}  // namespace
