// The about box: its content, and its modal showing driven by a second
// thread the way a person would use it (Esc, Enter, moving it, the close
// box) while the GUI thread is inside ShowModal.
#include <thread>

#include "tests/gui/MainWindowFixture.h"

using guitest::PressKeys;
using guitest::WindowText;

namespace {

bool WaitVisible(HWND hwnd, bool visible) {
  return guitest::WaitUntil([&] { return (IsWindowVisible(hwnd) != FALSE) == visible; });
}

// Keys from a thread other than the GUI thread (SendInput is thread-safe).
void SendKey(WORD key) {
  INPUT in[2] = {};
  in[0].type = in[1].type = INPUT_KEYBOARD;
  in[0].ki.wVk = in[1].ki.wVk = key;
  in[1].ki.dwFlags = KEYEVENTF_KEYUP;
  SendInput(2, in, sizeof(INPUT));
}

HWND GuiFocus(DWORD thread) {
  GUITHREADINFO info{};
  info.cbSize = sizeof info;
  GetGUIThreadInfo(thread, &info);
  return info.hwndFocus;
}

// What the driver thread saw while the box was shown.
struct Showing {
  bool appeared = false;
  bool mainEnabled = true;
  HWND focus = nullptr;
  RECT rect{};
  bool openAfterEscape = false;
};

}  // namespace

using AboutBoxTest = MainWindowTest;

TEST_F(AboutBoxTest, HoldsTheNameVersionIconAndADefaultOkButton) {
  EXPECT_FALSE(IsWindowVisible(AboutBox->Handle())) << "created hidden";
  EXPECT_EQ(AboutBox->Caption(), "ﾊﾞｰｼﾞｮﾝ情報");
  RECT client;
  GetClientRect(AboutBox->Handle(), &client);
  EXPECT_EQ(client.right, ScaleToDisplay(298));
  EXPECT_EQ(client.bottom, ScaleToDisplay(182));
  LONG style = GetWindowLongW(AboutBox->Handle(), GWL_STYLE);
  EXPECT_TRUE(style & WS_SYSMENU);
  EXPECT_FALSE(style & (WS_THICKFRAME | WS_MINIMIZEBOX | WS_MAXIMIZEBOX));
  EXPECT_TRUE(GetWindowLongW(AboutBox->Handle(), GWL_EXSTYLE) & WS_EX_DLGMODALFRAME);

  EXPECT_EQ(WindowText(AboutBox->ProductName->Handle()), "ソルミナ");
  EXPECT_EQ(WindowText(AboutBox->Version->Handle()), "Version 1.25");
  for (TLabel* line : {AboutBox->Copyright, AboutBox->Label1, AboutBox->Label2}) {
    EXPECT_FALSE(line->Caption().empty());
    RECT r = guitest::RectInParent(line->Handle());
    RECT panel;
    GetClientRect(AboutBox->Panel1->Handle(), &panel);
    EXPECT_LE(r.right, panel.right) << line->Caption() << " fits in the panel";
  }
  EXPECT_NE(AboutBox->ProgramIcon->Icon(), nullptr);
  EXPECT_EQ(AboutBox->ProgramIcon->Icon(), Application->Icon());
  // The two last lines name what the release ships beside the program:
  // each file they name is one scripts/package.sh puts in the zip.
  const std::string package = guitest::ReadFileBytes(SOLMINA_SOURCE_DIR "/scripts/package.sh");
  for (TLabel* line : {AboutBox->Label1, AboutBox->Label2}) {
    const std::string caption = line->Caption();
    const std::size_t name = caption.rfind(' ');
    ASSERT_NE(name, std::string::npos) << caption;
    const std::string shipped = caption.substr(name + 1);
    EXPECT_NE(package.find("\"$folder/" + shipped + "\""), std::string::npos) << shipped << " is not in the zip";
  }
  EXPECT_EQ(GetWindowLongW(AboutBox->OKButton->Handle(), GWL_STYLE) & 0x0F, BS_DEFPUSHBUTTON);
  EXPECT_EQ(WindowText(AboutBox->OKButton->Handle()), "OK");
  EXPECT_EQ(GetParent(AboutBox->ProgramIcon->Handle()), AboutBox->Panel1->Handle());
}

TEST_F(AboutBoxTest, IsModalClosesOnEnterAndOnEscAndReturnsWhereItWasLeft) {
  const DWORD gui = GetCurrentThreadId();
  HWND box = AboutBox->Handle(), ok = AboutBox->OKButton->Handle();
  guitest::KeyReleases escapes(VK_ESCAPE);  // taken by the GUI thread
  Showing first, second;
  auto drive = [&](Showing& seen, bool move) {
    seen.appeared = WaitVisible(box, true);
    if (!seen.appeared) return;
    // The box is visible a few milliseconds before it is activated and its
    // button focused.
    guitest::WaitUntil([&] { return GetForegroundWindow() == box && GuiFocus(gui) == ok; });
    seen.mainEnabled = IsWindowEnabled(Form1->Handle()) != FALSE;
    seen.focus = GuiFocus(gui);
    GetWindowRect(box, &seen.rect);
    if (move) {
      // Moved, then closed with Enter.
      SetWindowPos(box, nullptr, 50, 60, 0, 0, SWP_NOSIZE | SWP_NOZORDER);
      SendKey(VK_RETURN);
    } else {
      // Closed with Esc: once the GUI thread has taken the release it has
      // handled the press, and a box that the press closed hides first.
      const int escapesBefore = escapes.Count();
      SendKey(VK_ESCAPE);
      guitest::WaitUntil([&] { return escapes.Count() > escapesBefore || !IsWindowVisible(box); });
      seen.openAfterEscape = IsWindowVisible(box) != FALSE;
    }
    WaitVisible(box, false);
  };

  std::thread driver([&] { drive(first, true); });
  Form1->About2Click(Form1->About2);  // through the Help menu's handler
  driver.join();
  EXPECT_EQ(AboutBox->ModalResult(), mrOk);
  // Under Wine the X server's report that the box lost the X focus comes
  // after the close. Taken in while the box is shown again, it makes the
  // desktop the foreground window when the X focus is on no window of ours,
  // as it is after so quick a close (the X server can ignore Wine's focus
  // requests then: their times, taken from the last message, look older
  // than its last focus change). No window state shows when the report has
  // come, so it is let in here.
  guitest::Pump(50);
  std::thread again([&] { drive(second, false); });
  EXPECT_EQ(AboutBox->ShowModal(), mrOk);
  again.join();

  ASSERT_TRUE(first.appeared && second.appeared);
  int w = first.rect.right - first.rect.left, h = first.rect.bottom - first.rect.top;
  EXPECT_EQ(first.rect.left, (GetSystemMetrics(SM_CXSCREEN) - w) / 2) << "centred at first";
  EXPECT_EQ(first.rect.top, (GetSystemMetrics(SM_CYSCREEN) - h) / 2);
  EXPECT_EQ(second.rect.left, 50) << "shown again where it was left";
  EXPECT_EQ(second.rect.top, 60);
  for (const Showing* s : {&first, &second}) {
    EXPECT_FALSE(s->mainEnabled) << "the main window takes no input meanwhile";
    EXPECT_EQ(s->focus, AboutBox->OKButton->Handle());
  }
  EXPECT_FALSE(second.openAfterEscape) << "Esc closes the box";
  EXPECT_TRUE(IsWindowEnabled(Form1->Handle()));
  EXPECT_TRUE(guitest::PumpUntil([] { return GetForegroundWindow() == Form1->Handle(); }))
      << "the main window is active again";
}

TEST_F(AboutBoxTest, CloseBoxGivesCancel) {
  HWND box = AboutBox->Handle();
  std::thread driver([&] {
    if (WaitVisible(box, true)) PostMessageW(box, WM_CLOSE, 0, 0);
  });
  EXPECT_EQ(AboutBox->ShowModal(), mrCancel);
  driver.join();
  EXPECT_FALSE(IsWindowVisible(box));
}
