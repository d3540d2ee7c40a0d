// The window's side of a run that was stopped part way: at start, before
// the window shows, the file in hand is brought back from the journal and a
// box names it and says what was done; nothing to bring back, no box. A run
// of the window journals its files in the user's local application-data
// folder and leaves no journal behind.
#include <windows.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "replace/RewriteJournal.h"
#include "tests/gui/MainWindowFixture.h"
#include "textfile/PathText.h"

namespace {

namespace fs = std::filesystem;

class RecoveryWindowTest : public RestartingWindowTest<MainWindowTest> {
 protected:
  void SetUp() override {
    // The journals of this test's own, where JournalFolder looks for them.
    GetEnvironmentVariableW(L"LOCALAPPDATA", saved_, MAX_PATH);
    SetEnvironmentVariableW(L"LOCALAPPDATA", fileio::SystemPath(local.Path()).c_str());
    RestartingWindowTest<MainWindowTest>::SetUp();
  }
  void TearDown() override {
    RestartingWindowTest<MainWindowTest>::TearDown();
    SetEnvironmentVariableW(L"LOCALAPPDATA", saved_);
  }
  std::string Journals() const { return local.Path() + "\\Solmina\\journal"; }
  std::size_t JournalsLeft() const {
    const fs::path folder = fs::u8path(Journals());
    if (!fs::exists(folder)) return 0;
    return static_cast<std::size_t>(std::distance(fs::directory_iterator(folder), fs::directory_iterator()));
  }

  guitest::TempFolder local;
  guitest::TempFolder work;

 private:
  wchar_t saved_[MAX_PATH + 1] = {};
};

TEST_F(RecoveryWindowTest, StartBringsBackTheFileInHandAndSaysSo) {
  ASSERT_TRUE(recorder.messageDialogs.empty()) << "nothing to bring back: no box";
  const std::string path = work.Write("f.txt", "cut part way");
  JournalEntry entry;
  entry.path = path;
  entry.oldSize = 8;
  entry.wholeCopy = true;
  entry.original = "original";
  fs::create_directories(fs::u8path(Journals()));
  std::ofstream(fs::u8path(Journals() + "\\" + NewJournalName()), std::ios::binary) << EncodeJournal(entry);
  Restart();
  EXPECT_EQ(guitest::ReadFileBytes(path), "original");
  ASSERT_EQ(recorder.messageDialogs.size(), 1u);
  const std::string box = Utf8(recorder.messageDialogs[0].text);
  EXPECT_NE(box.find(path), std::string::npos) << box;
  EXPECT_NE(box.find("元の内容に戻しました"), std::string::npos) << box;
  EXPECT_EQ(JournalsLeft(), 0u);
  Restart();
  EXPECT_EQ(recorder.messageDialogs.size(), 1u) << "told once";
}

TEST_F(RecoveryWindowTest, RunLeavesNoJournal) {
  const std::string path = work.Write("f.txt", "old line\r\nold\r\n");
  Form1->ListBox1->Items->Add(path);
  Form1->Edit1->SetText("old");
  Form1->Edit2->SetText("new and longer");
  SendMessageW(Form1->Button3->Handle(), BM_CLICK, 0, 0);
  EXPECT_EQ(guitest::ReadFileBytes(path), "new and longer line\r\nnew and longer\r\n");
  EXPECT_TRUE(fs::exists(fs::u8path(Journals()))) << "the run made its folder";
  EXPECT_EQ(JournalsLeft(), 0u);
}

}  // namespace
