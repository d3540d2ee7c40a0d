// TApplication (see Application.h).
#include "vcl/Application.h"

#include <commctrl.h>

#include "vcl/Form.h"
#include "vcl/Menus.h"
#include "vcl/SystemCalls.h"
#include "vcl/VclText.h"

namespace {
TApplication theApplication;

// The form whose window is hwnd or holds it.
TForm* FormOf(HWND hwnd) {
  // GA_ROOT climbs parents but not owners, so a key pressed in an owned window counts for that
  // window's own form. The cast gives null where the root's control is no TForm, and callers must
  // check for it.
  HWND root = hwnd ? GetAncestor(hwnd, GA_ROOT) : nullptr;
  return dynamic_cast<TForm*>(TWinControl::FindControl(root));
}
}  // namespace

// An address constant, set before any constructor runs; the object behind it is constructed later,
// during static initialization.
TApplication* Application = &theApplication;

TApplication::TApplication() : TComponent(nullptr) {}

TApplication::~TApplication() = default;

void TApplication::Initialize() {
  INITCOMMONCONTROLSEX icc{sizeof icc, ICC_STANDARD_CLASSES | ICC_PROGRESS_CLASS | ICC_LISTVIEW_CLASSES};
  InitCommonControlsEx(&icc);
}

HICON TApplication::Icon() const {
  return LoadIconW(GetModuleHandleW(nullptr), L"MAINICON");
}

// The first form added becomes the main one, but only after its DoCreate returns: until then
// mainForm_ is still null. DestroyForms later deletes the form.
void TApplication::AddForm(TForm* form) {
  forms_.push_back(form);
  form->DoCreate();
  if (!mainForm_) mainForm_ = form;
}

void TApplication::Run() {
  if (!mainForm_) return;
  STARTUPINFOW startup{};
  startup.cb = sizeof startup;
  GetStartupInfoW(&startup);
  // Only a maximized or a minimized, not activated start is taken over from the launcher; any
  // other request, such as SW_HIDE, shows the form normally.
  int show = SW_SHOWNORMAL;
  if ((startup.dwFlags & STARTF_USESHOWWINDOW) &&
      (startup.wShowWindow == SW_SHOWMAXIMIZED || startup.wShowWindow == SW_SHOWMINNOACTIVE))
    show = startup.wShowWindow;
  mainForm_->Show(show);
  while (!terminated_) HandleMessage();
}

// A WM_QUIT met here also sets terminated_, so Run ends once the handler that called this has
// returned.
void TApplication::ProcessMessages() {
  while (ProcessMessage()) {
  }
}

void TApplication::HandleMessage() {
  if (!ProcessMessage()) WaitMessage();
}

void TApplication::Terminate() { PostQuitMessage(0); }

bool TApplication::ProcessMessage() {
  MSG msg;
  // PM_NOYIELD: on an empty queue Wine otherwise gives up the processor
  // (sched_yield), which on a busy machine can cost the run after each file
  // a whole time slice of another program's.
  if (!PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE | PM_NOYIELD)) return false;
  if (msg.message == WM_QUIT) {
    terminated_ = true;
    return true;
  }
  // The order is the precedence: menu shortcut, then the form's preview, then dialog keys. A key
  // taken here is never translated, so no WM_CHAR follows it.
  if (IsShortCut(msg) || IsPreviewKey(msg) || IsDialogKey(msg)) return true;
  TranslateMessage(&msg);
  DispatchMessageW(&msg);
  return true;
}

// The key, with the modifiers held, against the shortcuts of the menu of
// the form that the key is meant for. A match takes the key even when the
// item (or a menu above it) is disabled; the item then does nothing.
bool TApplication::IsShortCut(const MSG& msg) {
  if (msg.message != WM_KEYDOWN && msg.message != WM_SYSKEYDOWN) return false;
  TForm* form = FormOf(msg.hwnd);
  if (!form || !form->Menu()) return false;
  TShortCut shortCut = ShortCut(static_cast<WORD>(msg.wParam), TShiftState::Current());
  TMenuItem* item = form->Menu()->FindShortCut(shortCut);
  if (!item) return false;
  if (item->EnabledWithParents()) Guarded([item] { item->Click(); });
  return true;
}

bool TApplication::IsPreviewKey(const MSG& msg) {
  if (msg.message != WM_KEYDOWN) return false;
  TForm* form = FormOf(msg.hwnd);
  if (!form || !form->KeyPreview()) return false;
  // Stays false when the handler throws, so after the error box the key still goes on to the
  // dialog keys and the control.
  bool consumed = false;
  Guarded([&] {
    consumed = form->PreviewKey(static_cast<WORD>(msg.wParam), TShiftState::Current());
  });
  return consumed;
}

void TApplication::Guarded(const std::function<void()>& handler) {
  try {
    handler();
  } catch (const Exception& e) {
    ShowException(&e);
  } catch (const std::exception& e) {
    Exception wrapped(e.what());
    ShowException(&wrapped);
  }
}

bool TApplication::IsDialogKey(const MSG& msg) {
  if (msg.message != WM_KEYDOWN && msg.message != WM_SYSKEYDOWN) return false;
  TForm* form = FormOf(msg.hwnd);
  if (!form) return false;
  const WORD key = static_cast<WORD>(msg.wParam);
  if (msg.message == WM_SYSKEYDOWN) {
    bool taken = false;
    Guarded([&] { taken = form->AccessKey(key, TShiftState::Current()); });
    return taken;
  }
  return form->DialogKey(key, TShiftState::Current());
}

std::wstring ErrorBoxText(const std::string& messageUtf8) {
  std::wstring text = Widen(messageUtf8);
  // Compares character codes: "Disk full" gains a dot since 'l' is above '.', while "Done!" stays
  // as it is, '!' (0x21) being below '.' (0x2E).
  if (!text.empty() && text.back() > L'.') text += L'.';
  return text;
}

void TApplication::ShowException(const Exception* e) {
  // Null while no window of this thread is active; the main form then owns the box.
  HWND owner = GetActiveWindow();
  if (!owner && mainForm_) owner = mainForm_->Handle();
  Outside().messageBox(owner, ErrorBoxText(e->Message), Widen(title_), MB_OK | MB_ICONSTOP);
}

namespace {
struct DisableWalk {
  HWND keep;
  std::vector<HWND> disabled;
};

BOOL CALLBACK DisableOne(HWND hwnd, LPARAM data) {
  auto* walk = reinterpret_cast<DisableWalk*>(data);
  // Only windows disabled here are listed, so enabling the list again leaves alone those that were
  // disabled before.
  if (hwnd != walk->keep && IsWindowVisible(hwnd) && IsWindowEnabled(hwnd)) {
    EnableWindow(hwnd, FALSE);
    walk->disabled.push_back(hwnd);
  }
  return TRUE;
}
}  // namespace

std::vector<HWND> TApplication::DisableWindowsExcept(HWND keep) {
  DisableWalk walk{keep, {}};
  EnumThreadWindows(GetCurrentThreadId(), DisableOne, reinterpret_cast<LPARAM>(&walk));
  return walk.disabled;
}

void TApplication::DestroyForms() {
  // Last added goes first, so the main form outlives the forms added after it.
  for (auto it = forms_.rbegin(); it != forms_.rend(); ++it) delete *it;
  forms_.clear();
  mainForm_ = nullptr;
  MSG msg;
  // Drops what is left in the queue undispatched, a WM_QUIT included, which would otherwise end
  // the next Run at once.
  while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
  }
  terminated_ = false;
}
