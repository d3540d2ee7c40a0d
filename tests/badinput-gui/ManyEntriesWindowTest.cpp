// Bad input through the real window, in process under Wine: a list of
// 10,000 entries, and search and replacement texts of 100 KB typed into the
// fields. The run processes every entry, and it stays responsive: a message
// posted after any file is handled after the next one, while the run goes
// on, and the progress bar climbs to the number of entries.
#include "tests/gui/MainWindowFixture.h"

#include <commctrl.h>

#include <functional>
#include <string>
#include <vector>

namespace {

constexpr int kEntries = 10000;
constexpr UINT kProbeMessage = WM_APP + 17;

// A hidden window that notes, for each probe message it handles, the
// progress bar's position at that moment (or -1 once the bar is hidden).
class Probe {
 public:
  Probe() {
    WNDCLASSW wc = {};
    wc.lpfnWndProc = Proc;
    wc.hInstance = GetModuleHandleW(nullptr);
    wc.lpszClassName = L"SolminaTestProbe";
    RegisterClassW(&wc);
    hwnd_ = CreateWindowW(L"SolminaTestProbe", L"", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr,
                          wc.hInstance, nullptr);
    SetWindowLongPtrW(hwnd_, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(this));
  }
  ~Probe() { DestroyWindow(hwnd_); }

  // Posts a probe labelled with the bar's position at posting.
  void Post(int position) { PostMessageW(hwnd_, kProbeMessage, static_cast<WPARAM>(position), 0); }

  struct Handled {
    int postedAt, handledAt;
  };
  std::vector<Handled> handled;

 private:
  static LRESULT CALLBACK Proc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
    if (msg == kProbeMessage) {
      auto* self = reinterpret_cast<Probe*>(GetWindowLongPtrW(hwnd, GWLP_USERDATA));
      const int at = Form1->ProgressBar1->Visible() ? Form1->ProgressBar1->Position() : -1;
      self->handled.push_back({static_cast<int>(wParam), at});
      return 0;
    }
    return DefWindowProcW(hwnd, msg, wParam, lParam);
  }
  HWND hwnd_;
};

// Calls onStep with each position the bar is set to while it shows (setting
// its range sets the position again).
class BarSteps {
 public:
  explicit BarSteps(std::function<void(int)> onStep) : onStep_(std::move(onStep)) {
    SetWindowSubclass(Form1->ProgressBar1->Handle(), Proc, 53, reinterpret_cast<DWORD_PTR>(this));
  }
  ~BarSteps() {
    if (Form1) RemoveWindowSubclass(Form1->ProgressBar1->Handle(), Proc, 53);
  }

 private:
  static LRESULT CALLBACK Proc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam, UINT_PTR,
                               DWORD_PTR data) {
    if (msg == PBM_SETPOS && Form1->ProgressBar1->Visible())
      reinterpret_cast<BarSteps*>(data)->onStep_(static_cast<int>(wParam));
    return DefSubclassProc(hwnd, msg, wParam, lParam);
  }
  std::function<void(int)> onStep_;
};

// The main window as start-up makes it (see MainWindowTest), under a
// watchdog long enough for 10,000 rewrites under Wine, each a few
// milliseconds of emulated file access.
class LongRunWindowTest : public MainWindowTest {
 protected:
  LongRunWindowTest() : MainWindowTest(300) {}
};

// 100 files, each listed 100 times, spread over the list. Each holds 表, a
// hundred a's and a b; each pass of "ab" to "b" takes one a away, so a file
// ends as 表b exactly when all 100 of its entries were processed.
TEST_F(LongRunWindowTest, TenThousandEntriesAreAllProcessedWithMessagesHandledAfterEachFile) {
  constexpr int kFiles = 100;
  guitest::TempFolder folder;
  std::vector<std::string> paths;
  for (int i = 0; i < kFiles; ++i)
    paths.push_back(folder.Write("f" + std::to_string(i) + ".txt",
                                 Sjis("表") + std::string(kEntries / kFiles, 'a') + "b\n"));
  // Adding is not under test: without redrawing it takes a fraction of the time.
  SendMessageW(Form1->ListBox1->Handle(), WM_SETREDRAW, FALSE, 0);
  for (int i = 0; i < kEntries; ++i) Form1->ListBox1->Items->Add(paths[static_cast<std::size_t>(i % kFiles)]);
  SendMessageW(Form1->ListBox1->Handle(), WM_SETREDRAW, TRUE, 0);
  Form1->Edit1->SetText("ab");
  Form1->Edit2->SetText("b");

  Probe probe;
  std::vector<int> steps;
  BarSteps bar([&](int position) {
    if (!steps.empty() && steps.back() == position) return;  // the range set again
    steps.push_back(position);
    probe.Post(position);
  });
  SendMessageW(Form1->Button3->Handle(), BM_CLICK, 0, 0);
  Application->ProcessMessages();  // the probe posted after the last file is waiting

  ASSERT_EQ(steps.size(), static_cast<std::size_t>(kEntries + 1)) << "0, then one step per file";
  for (int i = 0; i <= kEntries; ++i) ASSERT_EQ(steps[static_cast<std::size_t>(i)], i);
  EXPECT_EQ(Form1->ProgressBar1->Max(), kEntries);
  ASSERT_EQ(probe.handled.size(), static_cast<std::size_t>(kEntries + 1));
  for (const Probe::Handled& h : probe.handled) {
    // Posted when the bar showed k, handled after the next file, before
    // the bar moved on; the last one after the run.
    const int expected = h.postedAt == kEntries ? -1 : h.postedAt;
    ASSERT_EQ(h.handledAt, expected) << "the probe posted at " << h.postedAt;
  }
  for (const std::string& path : paths) EXPECT_EQ(guitest::ReadFileBytes(path), Sjis("表") + "b\r\n");
  EXPECT_EQ(Form1->ListBox1->Items->Count(), kEntries);
  EXPECT_FALSE(Form1->ProgressBar1->Visible());
  EXPECT_TRUE(Form1->Edit1->Enabled());
  EXPECT_TRUE(recorder.messageDialogs.empty());
}

// 100 KB in each field, Japanese, with 表 (second byte 0x5C) before an n:
// the run takes the whole texts, and the fields keep them as typed.
TEST_F(LongRunWindowTest, TextsOfOneHundredKilobytesInTheFieldsAreTakenWhole) {
  std::string search, replacement;  // UTF-8, as the fields take them
  for (int i = 0; i < 100 * 1024 / 5; ++i) {  // 5 code page 932 bytes each
    search += "表n示";
    replacement += "置換";
  }
  guitest::TempFolder folder;
  const std::string sjisSearch = Sjis(search);
  const std::string allButFirst = sjisSearch.substr(2);  // a near miss
  const std::string path = folder.Write("long.txt", "<" + sjisSearch + ">\n" + allButFirst + "\n");
  Form1->ListBox1->Items->Add(path);
  Form1->Edit1->SetText(search);
  Form1->Edit2->SetText(replacement);
  SendMessageW(Form1->Button3->Handle(), BM_CLICK, 0, 0);

  const std::string expected = "<" + Sjis(replacement) + ">\r\n" + allButFirst + "\r\n";
  EXPECT_TRUE(guitest::ReadFileBytes(path) == expected) << "the file holds other bytes";
  EXPECT_TRUE(Form1->Edit1->Text() == search) << "the search field changed";
  EXPECT_TRUE(Form1->Edit2->Text() == replacement) << "the replacement field changed";
  EXPECT_TRUE(recorder.messageDialogs.empty());
}

}  // namespace
